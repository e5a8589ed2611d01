#include "select/mono.h"

#include "kit/text.h"

namespace sel {

const std::optional<std::string>& mono() {
  static const std::optional<std::string> found = []() -> std::optional<std::string> {
    // "Menlo" is rare on Linux; the tail holds the families Linux desktops ship.
    for (const char* f : {"Menlo", "DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "Ubuntu Mono"})
      if (kit::TextSystem::installed(f)) return std::string(f);
    return std::nullopt;
  }();
  return found;
}

}  // namespace sel

#include "window/yards/machine_name.h"

#include <unistd.h>

#include <array>
#include <climits>

#include "util/utf8.h"

namespace window::yards {

std::optional<std::string> machine_name() {
  // The system call answers at once: no program runs, so nothing can hang a pairing.
  std::array<char, 256> buf{};
  if (::gethostname(buf.data(), buf.size() - 1) != 0) return std::nullopt;
  const std::string name(util::utf8::trim(util::utf8::lossy(std::string(buf.data()))));
  if (name.empty()) return std::nullopt;
  return name;
}

}  // namespace window::yards

// Any text reads as settings or not at all, and settings read back as they were written.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = settings::Settings::from_text(text);
  if (!read) return 0;
  if (read->yards.empty() || read->text < 11 || read->text > 20 || read->voice_idle < 1 || read->voice_idle > 60) {
    std::abort();
  }
  auto again = settings::Settings::from_text(read->text_of());
  if (!again || !(*again == *read)) std::abort();
  return 0;
}

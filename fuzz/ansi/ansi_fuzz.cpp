// Terminal output of any bytes: what comes out is valid UTF-8 without ESC and without any
// control character but tab, and no span is empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ansi/ansi.h"

namespace {

bool clean_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (n == 1 && ((cp < 0x20 && cp != '\t') || cp == 0x7f)) return false;
    if (cp >= 0x80 && cp <= 0x9f) return false;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& line : ansi::parse(text)) {
    for (const auto& span : line) {
      if (span.text.empty() || !clean_utf8(span.text)) std::abort();
    }
  }
  return 0;
}

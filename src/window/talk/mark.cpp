#include "window/talk/mark.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace window::talk {

std::string presented(std::string_view mark) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(mark.data());
  const auto length = static_cast<std::int32_t>(mark.size());
  std::int32_t i = 0;
  UChar32 c = 0;
  U8_NEXT(s, i, length, c);
  // Letters, digits and signs of plain text stay as they are.
  if (c < 0x80 || !u_hasBinaryProperty(c, UCHAR_EMOJI) || u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION)) {
    return std::string(mark);
  }
  std::int32_t j = i;
  UChar32 next = 0;
  if (j < length) U8_NEXT(s, j, length, next);
  // Already asked for: colour, or text on purpose.
  if (next == 0xFE0F || next == 0xFE0E) return std::string(mark);
  std::string out(mark.substr(0, static_cast<std::size_t>(i)));
  out += "\xEF\xB8\x8F";
  out += mark.substr(static_cast<std::size_t>(i));
  return out;
}

}  // namespace window::talk

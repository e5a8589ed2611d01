// Reading UTF-8 one character at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace util::utf8 {

struct Decoded {
  char32_t code = 0;
  std::size_t length = 1;
  bool valid = false;
};

// The character that starts at byte i (i < text.size()); an invalid sequence is reported
// as one invalid byte.
inline Decoded decode(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b = byte(i);
  if (b < 0x80) return {b, 1, true};
  std::size_t n;
  char32_t c;
  char32_t least;
  if ((b & 0xe0) == 0xc0) {
    n = 2, c = b & 0x1f, least = 0x80;
  } else if ((b & 0xf0) == 0xe0) {
    n = 3, c = b & 0x0f, least = 0x800;
  } else if ((b & 0xf8) == 0xf0) {
    n = 4, c = b & 0x07, least = 0x10000;
  } else {
    return {};
  }
  if (i + n > text.size()) return {};
  for (std::size_t k = 1; k < n; ++k) {
    unsigned char f = byte(i + k);
    if ((f & 0xc0) != 0x80) return {};
    c = (c << 6) | (f & 0x3f);
  }
  if (c < least || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return {};
  return {c, n, true};
}

}  // namespace util::utf8

namespace util::utf8 {

// The longest start of the text no longer than max bytes that does not end inside a
// character.
inline std::string_view cut(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text;
  std::size_t end = max;
  // Step back over continuation bytes to the start of the character the cut falls in.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace util::utf8

namespace util::utf8 {

// Unicode White_Space.
constexpr bool white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f ||
         c == 0x205f || c == 0x3000;
}

// The text without Unicode white space at either end.
inline std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    auto d = decode(text, begin);
    if (!d.valid || !white_space(d.code)) break;
    begin += d.length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xc0) == 0x80) --start;
    auto d = decode(text, start);
    if (!d.valid || start + d.length != end || !white_space(d.code)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

// Whether the whole text is UTF-8.
inline bool valid(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // Runs of ASCII, eight bytes at a time: long texts (audio in Base64) are mostly that.
    while (i + 8 <= text.size()) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= text.size()) break;
    auto d = decode(text, i);
    if (!d.valid) return false;
    i += d.length;
  }
  return true;
}

}  // namespace util::utf8

#include <string>

namespace util::utf8 {

// The text with every byte that is not part of well-formed UTF-8 replaced by U+FFFD.
inline std::string lossy(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto d = decode(text, i);
    if (d.valid) {
      out.append(text.substr(i, d.length));
    } else {
      out.append("\xef\xbf\xbd");
    }
    i += d.length;
  }
  return out;
}

}  // namespace util::utf8

// Writing a PNG from rows of pixels already filtered ("none" before each row), for the
// pictures the program draws itself. Whoever includes it links zlib.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>

namespace util::png {

enum class Colour : std::uint8_t { Grey = 0, Rgb = 2 };

namespace detail {

inline void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

inline void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  put32(out, static_cast<std::uint32_t>(
                 crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace detail

// An 8-bit PNG of `width` by `height`; none when the rows cannot be compressed.
inline std::optional<std::string> encode(std::uint32_t width, std::uint32_t height, Colour colour,
                                         const std::string& rows) {
  uLongf room = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(room, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &room, reinterpret_cast<const Bytef*>(rows.data()),
                static_cast<uLong>(rows.size()), 9) != Z_OK) {
    return std::nullopt;
  }
  packed.resize(room);
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  detail::put32(header, width);
  detail::put32(header, height);
  header.push_back(8);  // bits per sample
  header.push_back(static_cast<char>(colour));
  header += std::string("\x00\x00\x00", 3);  // deflate, no filter choice, no interlace
  detail::chunk(png, "IHDR", header);
  detail::chunk(png, "IDAT", packed);
  detail::chunk(png, "IEND", "");
  return png;
}

}  // namespace util::png

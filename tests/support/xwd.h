// Reads the window dumps `xwd` writes (format 7, ZPixmap, 24 or 32 bits a pixel): enough
// to check a captured window and keep it as a picture.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace support {

struct Dump {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row

  std::size_t colours() const {
    std::vector<std::uint32_t> seen(pixels);
    std::sort(seen.begin(), seen.end());
    return static_cast<std::size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
  }
};

namespace xwd_detail {

inline std::uint32_t big(std::string_view b, std::size_t at) {
  return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

inline int shift_of(std::uint32_t mask) {
  int s = 0;
  while (mask != 0 && (mask & 1u) == 0) {
    mask >>= 1;
    ++s;
  }
  return s;
}

}  // namespace xwd_detail

// None when the bytes are not such a dump or are cut short.
inline std::optional<Dump> read_xwd(std::string_view b) {
  using xwd_detail::big;
  if (b.size() < 100) return std::nullopt;
  const std::uint32_t header = big(b, 0), version = big(b, 4), format = big(b, 8);
  const std::uint32_t width = big(b, 16), height = big(b, 20), byte_order = big(b, 28);
  const std::uint32_t bits = big(b, 44), line = big(b, 48);
  const std::uint32_t red = big(b, 56), green = big(b, 60), blue = big(b, 64), ncolours = big(b, 76);
  if (version != 7 || format != 2 || (bits != 24 && bits != 32) || header < 100) return std::nullopt;
  const std::size_t start = std::size_t(header) + std::size_t(ncolours) * 12;
  if (width == 0 || height == 0 || line < width * (bits / 8) || b.size() < start + std::size_t(line) * height) {
    return std::nullopt;
  }
  Dump d{width, height, {}};
  d.pixels.reserve(std::size_t(width) * height);
  const int rs = xwd_detail::shift_of(red), gs = xwd_detail::shift_of(green), bs = xwd_detail::shift_of(blue);
  const std::size_t step = bits / 8;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t at = start + std::size_t(y) * line + x * step;
      std::uint32_t v = 0;
      for (std::size_t k = 0; k < step; ++k) {
        const std::uint32_t byte = std::uint8_t(b[at + k]);
        v |= byte_order == 0 ? byte << (8 * k) : byte << (8 * (step - 1 - k));
      }
      const std::uint32_t r = (v & red) >> rs, g = (v & green) >> gs, bl = (v & blue) >> bs;
      d.pixels.push_back((r << 16) | (g << 8) | bl);
    }
  }
  return d;
}

}  // namespace support

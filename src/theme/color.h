// A colour with straight (not premultiplied) alpha: the palettes' values and what the kit
// paints with (it makes a QColor only as it paints).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace theme {

struct Color {
  // The default is transparent: "no colour" for a background or a border.
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color&) const = default;
  bool transparent() const { return a == 0; }
  Color with_alpha(float f) const {
    return {r, g, b, static_cast<std::uint8_t>(std::clamp(f, 0.f, 1.f) * 255.f + 0.5f)};
  }
  // "#rrggbbaa", the form used by tree dumps.
  std::string hex() const {
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", r, g, b, a);
    return buf;
  }
};

// 0xrrggbb, fully opaque.
constexpr Color rgb(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v), 255};
}
// 0xrrggbbaa.
constexpr Color rgba(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

}  // namespace theme

// Plain geometry and colour values of the kit, in logical points.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace kit {

struct Point {
  float x = 0, y = 0;
  bool operator==(const Point&) const = default;
  Point operator+(Point o) const { return {x + o.x, y + o.y}; }
  Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct Size {
  float w = 0, h = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
  float right() const { return x + w; }
  float bottom() const { return y + h; }
  Point origin() const { return {x, y}; }
  Size size() const { return {w, h}; }
  bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  bool empty() const { return w <= 0 || h <= 0; }
  Rect intersect(const Rect& o) const {
    float l = std::max(x, o.x), t = std::max(y, o.y);
    float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    return {l, t, std::max(0.f, r - l), std::max(0.f, b - t)};
  }
  bool intersects(const Rect& o) const { return !intersect(o).empty(); }
  Rect offset(Point d) const { return {x + d.x, y + d.y, w, h}; }
  Point center() const { return {x + w / 2, y + h / 2}; }
};

// A colour with straight (not premultiplied) alpha.
struct Color {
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
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v), 255};
}
// 0xrrggbbaa.
constexpr Color rgba(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

template <class T>
struct Edges {
  T top{}, right{}, bottom{}, left{};
  bool operator==(const Edges&) const = default;
};

struct Corners {
  float top_left = 0, top_right = 0, bottom_right = 0, bottom_left = 0;
  bool operator==(const Corners&) const = default;
  bool any() const { return top_left > 0 || top_right > 0 || bottom_right > 0 || bottom_left > 0; }
};

}  // namespace kit

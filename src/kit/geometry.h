// Plain geometry values of the kit, in logical points, and its colour.
#pragma once

#include <algorithm>

#include "theme/color.h"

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

// The kit paints with the theme's colour.
using theme::Color;
using theme::rgb;
using theme::rgba;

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

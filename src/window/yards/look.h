// The small pieces the yard views are drawn with: colours by palette index, muted small
// lines, and clicks delivered to the window as one update each.
#pragma once

#include <string>
#include <utility>

#include "kit/element.h"
#include "theme/palette.h"
#include "window/cabwright.h"

namespace window::yards {

inline kit::Color ink(theme::Color c) { return kit::Color{c.r, c.g, c.b, c.a}; }

// The palette's colours by their index from 0, in the palette's order.
theme::Color colour(const theme::Palette& p, int index);

// Secondary lines: small text in the muted colour.
inline constexpr float SMALL = 0.875f;
kit::Node small(std::string text, const theme::Palette& p);

// A click that runs `f(window state, window, context)` in one update of the window; a click
// after the window is gone does nothing.
template <class F>
kit::ClickHandler on_window(kit::Weak<Cabwright> weak, F f) {
  return [weak, f = std::move(f)](const kit::ClickEvent&, kit::Window& win, kit::App&) {
    weak.update([&](Cabwright& c, Cabwright::Cx& cx) { f(c, win, cx); });
  };
}

}  // namespace window::yards

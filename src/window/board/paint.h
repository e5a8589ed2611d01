// What the timetable's drawings share: the palette's colours as the kit's, rem sizes, a
// hover tooltip of one text, and the code font.
#pragma once

#include <optional>
#include <string>

#include "kit/element.h"
#include "theme/palette.h"

namespace window::board {

inline kit::Color ink(theme::Color c) { return kit::Color{c.r, c.g, c.b, c.a}; }

// A text in the code font when the machine has one.
inline kit::Node&& in_font(kit::Node&& n, const std::optional<std::string>& font) {
  if (font) n.font(*font);
  return std::move(n);
}

// The small tooltip view of one text (which may hold two lines).
kit::Node tip_view(const std::string& text, const theme::Palette& p);
// Hovering the element shows the text as its tooltip.
void add_tip(kit::Node& n, std::string text, const theme::Palette& p);
inline kit::Node&& with_tip(kit::Node&& n, std::string text, const theme::Palette& p) {
  add_tip(n, std::move(text), p);
  return std::move(n);
}

// A column cell of W rem: exactly W rem wide, at least 16 × W points, never growing or
// shrinking, its text on one line cut with an ellipsis.
kit::Node cell(float w_rem);

// "! {}": the yard's notice at the foot of a view.
kit::Node notice_line(const std::string& notice, const theme::Palette& p);

}  // namespace window::board

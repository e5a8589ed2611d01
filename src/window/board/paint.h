// What the timetable's drawings share: the palette's colours, a hover tooltip of one text,
// the code font, the table's cells and the notice at a view's foot.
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

// The same for a family that is empty when there is none.
inline kit::Node&& in_font(kit::Node&& n, const std::string& font) {
  if (!font.empty()) n.font(font);
  return std::move(n);
}

// Hovering the element shows the text as its tooltip.
void add_tip(kit::Node& n, std::string text);
inline kit::Node&& with_tip(kit::Node&& n, std::string text) {
  add_tip(n, std::move(text));
  return std::move(n);
}

// A column cell of W rem: exactly W rem wide, at least 16 × W points, never growing or
// shrinking, its text on one line cut with an ellipsis.
kit::Node cell(float w_rem);
// A column cell that gives way when the table is narrower than its columns: W rem wide at
// most, and down to `least` rem.
kit::Node yielding_cell(float w_rem, float least_rem);

// "! {}": the yard's notice at the foot of a view.
kit::Node notice_line(const std::string& notice, const theme::Palette& p);

}  // namespace window::board

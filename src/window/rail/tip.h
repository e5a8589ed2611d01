// The tooltips of the window: one line of text, fixed when the tooltip is made, drawn in
// the look in force.
#pragma once

#include <string>

#include "kit/element.h"
#include "theme/palette.h"

namespace window::rail {

struct RailTip {
  std::string text;
  kit::Node render(const theme::Palette& p) const;
};

// The word "Open".
struct OpenTip {
  kit::Node render(const theme::Palette& p) const { return RailTip{"Open"}.render(p); }
};

// What an element's tooltip builds: a RailTip of the text.
kit::TooltipBuilder tip(std::string text);

}  // namespace window::rail

// The small pieces of look the conversation screen repeats.
#pragma once

#include <string>

#include "kit/element.h"
#include "theme/palette.h"

namespace window::talk {

inline constexpr float SMALL = 0.875f;
inline constexpr float XSMALL = 0.75f;

// One line of small text in a colour.
inline kit::Node small_line(std::string text, theme::Color c) {
  return kit::text(std::move(text)).text_size(kit::rems(SMALL)).text_color(c);
}

}  // namespace window::talk

// Reaction marks as drawn: asking for their colour (emoji) presentation.
#pragma once

#include <string>
#include <string_view>

namespace window::talk {

// The font that draws the marks in colour; the text falls back from it for anything else.
inline constexpr const char* MARK_FONT = "Noto Color Emoji";

// The mark with U+FE0F after its first character when that character is an emoji whose
// default presentation is text (such as U+2764) and no selector follows it; any other text
// unchanged.
std::string presented(std::string_view mark);

}  // namespace window::talk

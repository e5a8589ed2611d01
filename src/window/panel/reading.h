// The reading column of the conversation and the yard page, and its day breaks.
#pragma once

#include <string>

#include "kit/element.h"
#include "theme/palette.h"

namespace window::panel {

// How wide text is read, in points.
inline constexpr float READING_WIDTH = 880;

// A full-width row holding a centred column at most 880 points wide, holding the element.
kit::Node reading_column(kit::Node element);
// A rule, the day's label in small muted text, and a rule, in a reading column.
kit::Node day_break(const std::string& label, const theme::Palette& p);

}  // namespace window::panel

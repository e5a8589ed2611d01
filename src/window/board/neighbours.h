// SEAM: drawing helpers of the main window and the asks column that the timetable's
// screens place; each is defined with its feature.
#pragma once

#include <string>

#include "window/cabwright.h"

namespace window::screen {
// The labelled "Screen" control; a click opens the agent's session screen.
kit::Node screen_control(const std::string& session, std::string id, const theme::Palette& p, Cabwright::Cx& cx);
}  // namespace window::screen

namespace window::ask {
// A list's section heading: the title with a count or summary beside it.
kit::Node section_head(const std::string& title, const std::string& count, const theme::Palette& p);
}  // namespace window::ask

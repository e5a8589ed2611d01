// SEAM: a drawing helper of the main window that the timetable's screens place; it is
// defined with its feature.
#pragma once

#include <string>

#include "window/cabwright.h"
#include "window/list/heads.h"

namespace window::screen {
// The labelled "Screen" control; a click opens the agent's session screen.
kit::Node screen_control(const std::string& session, std::string id, const theme::Palette& p, Cabwright::Cx& cx);
}  // namespace window::screen


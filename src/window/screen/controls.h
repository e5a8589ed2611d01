// The two ways into the session screen overlay: the "Screen" control of the timetable's
// screens and the small icon in a conversation's header.
#pragma once

#include <string>

#include "kit/app.h"
#include "kit/element.h"
#include "theme/palette.h"

namespace window {
struct Cabwright;
}

namespace window::screen {

kit::Node screen_control(const std::string& session, std::string id, const theme::Palette& p,
                         kit::Weak<Cabwright> window);
kit::Node screen_icon(const std::string& name, std::string id, const theme::Palette& p, kit::Weak<Cabwright> window);

}  // namespace window::screen

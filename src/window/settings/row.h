// The small drawing pieces every section of the settings panel shares.
#pragma once

#include <functional>
#include <string>

#include "input/line.h"
#include "kit/element.h"
#include "kit/window.h"
#include "theme/palette.h"
#include "window/cabwright.h"

namespace window::prefs {

using Act = std::function<void(Cabwright&, Cabwright::Cx&)>;

// A click that runs `act` on the window, through a weak handle: after the window is gone
// it does nothing.
kit::ClickHandler on_window(kit::Weak<Cabwright> weak, Act act);

// The setting row: the label in weight 600, then the hint, small and muted; the caller
// appends the row's controls after the hint.
kit::Node setting_row(const std::string& label, const std::string& hint, const theme::Palette& p);
// One line of small text in a colour.
kit::Node small(const std::string& text, theme::Color colour);
// One line of text at the base size.
kit::Node plain_line(const std::string& text);
// A link-styled word.
kit::Node link(const std::string& label, const std::string& id, const theme::Palette& p);
// A row of the labelled field: the label in a fixed width, then a framed box holding the
// line, where a left press focuses it; `more` follows the box.
kit::Node field(const std::string& label, const kit::Entity<input::Line>& line, const std::string& id,
                kit::Window* window, const theme::Palette& p);
// A row of controls, wrapped when narrow.
kit::Node controls();

}  // namespace window::prefs

namespace window::prefs {

// Hands an address to the window's opener (the desktop's handler in the program).
void open_address(Cabwright& w, const std::string& address, Cabwright::Cx& cx);

}  // namespace window::prefs

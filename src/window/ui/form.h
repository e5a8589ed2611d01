// Forms by keyboard: while one of a form's fields or buttons has the focus, tab and
// shift-tab move it among them in drawn order, and enter presses the focused button (a
// field's enter is its own, which submits the form). The control with the focus is ringed
// in the accent colour.
#pragma once

#include <string_view>

#include "kit/element.h"
#include "theme/palette.h"

namespace window::ui {

// The form's own element, with the form's keys; its controls are its children.
kit::Node form(std::string_view id);

// A button that takes the focus from a press or from tab, ringed while it has it.
kit::Node&& focus_ring(kit::Node&& control, std::string_view id, const theme::Palette& p);
kit::Node& focus_ring(kit::Node& control, std::string_view id, const theme::Palette& p);

// The frame of a field whose line has the focus, drawn in the accent colour.
void field_ring(kit::Node& frame, bool focused, const theme::Palette& p);

}  // namespace window::ui

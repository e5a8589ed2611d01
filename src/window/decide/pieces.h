// The small drawn pieces the deciding cards and forms share.
#pragma once

#include <string>

#include "input/line.h"
#include "kit/element.h"
#include "theme/palette.h"
#include "window/cabwright.h"

namespace window::asks {

inline kit::Color ink(theme::Color c) { return kit::Color{c.r, c.g, c.b, c.a}; }
// Small muted text.
kit::Node small(std::string s, const theme::Palette& p);
// A small button (`ui::small_button`) with its id that runs an operation; without an operation it is drawn at half opacity and does
// nothing.
kit::Node button(std::string label, std::string id, const theme::Palette& p, kit::Weak<Cabwright> weak,
                 void (Cabwright::*run)(Cabwright::Cx&));

// The add-a-yard form's pieces, also used by the yard cards: a labelled framed line that
// takes the focus on a press anywhere in its box, the submit button, and the help line.
kit::Node yard_field(std::string label, const kit::Entity<input::Line>& line, kit::Window& window,
                     const theme::Palette& p);
kit::Node yard_submit(std::string label, std::string id, bool busy, const theme::Palette& p,
                      kit::Weak<Cabwright> weak);
kit::Node yard_help(std::string text, const theme::Palette& p);
// The form's outcome or refusal, under the form or the rename form.
kit::Node form_message(std::string text, const theme::Palette& p);

}  // namespace window::asks

// SEAM: the window's small drawing pieces belong to the main window's module; these plain
// forms stand in for them, with the same arguments, until it lands.
#pragma once

#include <string>
#include <vector>

#include "kit/element.h"
#include "theme/palette.h"

namespace window::ui {

// A small framed text button, its label muted, highlighted under the pointer; the caller
// gives the id and the click.
kit::Node small_button(const std::string& label, const theme::Palette& p);
// One option of a segmented control, filled while chosen.
kit::Node segment(const std::string& label, bool chosen, const theme::Palette& p);
kit::Node segmented(std::vector<kit::Node> segments, const theme::Palette& p);
// A full-width band of the height, with a rule at its foot.
kit::Node band(float height, const theme::Palette& p);
// The tick of a check box.
kit::Node checkmark();
// The small link to the keys overlay at the foot of a pane.
kit::Node keys_hint(const std::string& id, const theme::Palette& p);

}  // namespace window::ui

namespace window::ask {

// SEAM: the asks' own; the text in a Markdown code fence of backticks one longer than its
// longest run of them, at least three.
std::string fenced(const std::string& text);

}  // namespace window::ask

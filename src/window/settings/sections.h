// The rows each section of the settings panel puts in its pane.
#pragma once

#include <vector>

#include "kit/element.h"
#include "theme/palette.h"
#include "window/cabwright.h"

namespace window::prefs {

std::vector<kit::Node> section_rows(Cabwright& w, settings::Section section, const theme::Palette& p,
                                    Cabwright::Cx& cx);

std::vector<kit::Node> this_window_rows(const Cabwright& w, const theme::Palette& p, Cabwright::Cx& cx);
std::vector<kit::Node> appearance_rows(const Cabwright& w, const theme::Palette& p, Cabwright::Cx& cx);
std::vector<kit::Node> notification_rows(const Cabwright& w, const theme::Palette& p, Cabwright::Cx& cx);
kit::Node voice_section(Cabwright& w, const theme::Palette& p, Cabwright::Cx& cx);
kit::Node agents_section(Cabwright& w, const theme::Palette& p, Cabwright::Cx& cx);
kit::Node telemetry_section(Cabwright& w, const theme::Palette& p, Cabwright::Cx& cx);

// The index of the add-a-yard form among the items of the yards section's list: the last.
std::size_t yards_form_item(const Cabwright& w);

// The text size's value line: "{} px, the usual size" at 14, else "{} px".
std::string size_words(std::uint8_t text);

}  // namespace window::prefs

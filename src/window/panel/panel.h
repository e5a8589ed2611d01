// The pieces of the Panel view's depot cards: the column count, the card frame, the buffer
// stop of a terminal stage, the track under a stage and the rule under a stage's head.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "api/records.h"
#include "kit/element.h"
#include "theme/palette.h"

namespace window::panel {

// The most stages, "backlog" not counted, of any flow of the depots; at least 1.
std::size_t panel_columns(const std::vector<api::FlowDepot>& depots);
// The card frame; the caller adds its children.
kit::Node panel_card(const theme::Palette& p);
// The end-of-track mark of a terminal stage.
kit::Node buffer_stop(std::string_view id, const theme::Palette& p);
// The track under a stage's header: a line, or dashes for a human stage.
kit::Node panel_track_line(bool human, bool occupied, const theme::Palette& p);
// The rule under a flow column's head, coloured by its lamp; dashed for a human stage.
kit::Node column_rule(std::string_view lamp, bool human, const theme::Palette& p);

// A full-width row holding the element in a centred column at most 880 points wide.
kit::Node reading_column(kit::Node element);
// A day's break in a thread: the label between two rules.
kit::Node day_break(std::string label, const theme::Palette& p);

}  // namespace window::panel

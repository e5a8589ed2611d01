// The timetable's word forms and colours: how a remark and a headcode are coloured, who
// works on a bead, the working words and tip, a stage's group words and lamp dot, counts,
// and the bead screen's way back and sub line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/records.h"
#include "kit/element.h"
#include "model/timetable.h"
#include "theme/palette.h"
#include "window/words/words.h"

namespace window::words {

// The remark's colour: held by the operator (a non-empty name) warning, held by another
// muted; a "red" tone warning; waiting on the operator accent text; else muted.
theme::Color remark_color(std::string_view remark, std::string_view tone, std::string_view held_by,
                          std::string_view user, const theme::Palette& p);
// A headcode's colour: worked text; held as above but text for another's; "red" warning;
// waiting on the operator accent text; else text.
theme::Color headcode_color(bool working, std::string_view remark, std::string_view tone, std::string_view held_by,
                            std::string_view user, const theme::Palette& p);

// The worker of a bead as a tooltip ("{name}\n{group · kind · model}") and a line
// ("worked by {name} · {detail}"), the name without a leading "drovr "; none without one.
struct WorkerWords {
  std::string tip;
  std::string line;
};
std::optional<WorkerWords> worker_words(const api::FlowBead& bead);

// "{n} working", or "{n} working: {count} {kind}, ..." for two kinds or more.
std::string working_words(std::uint64_t count, const std::vector<std::pair<std::string, std::uint64_t>>& kinds);
// One line per working group; none for none.
std::optional<std::string> working_tip(const std::vector<model::WorkingGroup>& groups);

// The bead waits for a seat at a full stage.
bool waits_for_seat(const api::FlowBead& bead, const api::FlowStage& stage);
// The stage's group, whether it waits on a person and its seats.
std::string stage_group_words(const api::FlowStage& stage);
// The dot of a lit lamp: accent for "turn", warning for "fault", none otherwise.
std::optional<kit::Node> lamp_dot(std::string_view lamp, std::string id, const theme::Palette& p);

// The name of the way back from a bead screen to the row it was opened from.
std::string bead_back_name(const model::Selected& row, bool departures);
// "{id} · {stage} · {line}", the stage only without a route, empty parts left out.
std::string bead_sub(const model::ArrivalDetail& detail, bool has_route);

}  // namespace window::words

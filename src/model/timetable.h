// The timetable's words and records: how a remark addresses the operator, a bead's age at
// its stage, its short id and a stage's lamp word, and what the model's timetable queries
// (`Model::working_split`, `Model::arrival_detail`, `Model::route_for`) answer. Pure; every
// comparison is bytewise and case-sensitive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/records.h"
#include "model/model.h"
#include "model/time.h"

namespace model {

// The part of a bead id after its last "-"; the whole id without one, empty when it ends
// in one.
std::string short_id(std::string_view bead);

// "none" for a stage without beads; else its lamp when that is exactly "turn" or "fault",
// else "none". The lamp of an empty stage stays dark whatever the yard says.
std::string lamp_word(const api::FlowStage& stage);

// The names a "waits for " remark waits for: split at commas, trimmed of Unicode white
// space, empty names dropped, in order; none for any other remark.
std::vector<std::string> waits_names(std::string_view remark);
// The remark waits for `user` (never for an empty name).
bool waits_on_you(std::string_view remark, std::string_view user);
// The remark as the operator reads it: "held by you", "waits for you" or
// "waits for you, {others}"; any other remark unchanged.
std::string you_first(std::string_view remark, std::string_view user);
// A remark that says the bead is held by `held_by`, and `user` is that (non-empty) name.
// One rule for the remark's colour and the headcode's.
bool held_by_you(std::string_view remark, std::string_view held_by, std::string_view user);

// "{age} at {place}" for how long a bead has stood at its stage: minutes (at least 1, also
// for a time in the future), hours, "1 day" or days. None when `entered` is not RFC 3339.
std::optional<std::string> stage_age(std::string_view entered, std::string_view place, Time now);

// A group's seats as its first stage gives them.
struct WorkingGroup {
  std::optional<std::uint64_t> limit;
  std::optional<std::uint64_t> taken;
  std::string name;
  bool operator==(const WorkingGroup&) const = default;
};

// Who works on what: worked beads by kind, and the groups working, most first.
struct WorkingSplit {
  std::vector<std::pair<std::string, std::uint64_t>> kinds;
  std::vector<WorkingGroup> groups;
  bool operator==(const WorkingSplit&) const = default;
};

// What the bead screen shows of one read bead, with its place on the board or in the flows.
struct ArrivalDetail {
  std::string id;
  std::string title;
  std::string stage;
  std::string line;
  std::string expected;
  std::string remark;
  std::string tone;
  std::string held_by;
  std::vector<std::string> labels;
  std::string body;
  std::vector<CardNote> notes;
  std::uint64_t open_asks = 0;
  bool operator==(const ArrivalDetail&) const = default;
};

// A bead's route through the flow that holds it: the flow's stage names in route order and
// the position of the bead's stage.
using RouteStage = std::string;
struct Route {
  std::vector<RouteStage> stages;
  std::size_t place = 0;
  bool operator==(const Route&) const = default;
};

}  // namespace model

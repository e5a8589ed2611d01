// The small texts and marks of the window's screens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/flows.h"
#include "kit/element.h"
#include "model/effect.h"
#include "theme/palette.h"

namespace window::words {

// A yard's word as one part of an element id: unchanged when it holds no blank and no
// quote, else quoted ("count x" becomes "\"count x\""), so that the parts of an id read
// back one way only.
std::string id_part(std::string_view word);

// The empty text for 0 (when one is given), "1 {singular}", else "{n} {plural}".
std::string plural(std::uint64_t count, std::string_view empty, std::string_view singular, std::string_view many);

// The line under a bead's title on its screen: its id, its stage (only without a route,
// which shows the stage itself) and its line or "no line", empty parts left out, joined
// with " · ".
std::string bead_sub(std::string_view id, std::string_view stage, std::string_view line, bool has_route);

// The dot of a stage's or depot's lamp: the accent for "turn", the alarm for "fault",
// none for any other word.
std::optional<kit::Node> lamp_dot(std::string_view lamp, std::string id, const theme::Palette& p);

// The colour of a bead's remark, and of its headcode, as the operator `me` reads them.
theme::Color remark_color(std::string_view remark, std::string_view tone, std::string_view held_by,
                          std::string_view me, const theme::Palette& p);
theme::Color headcode_color(bool working, std::string_view remark, std::string_view tone, std::string_view held_by,
                            std::string_view me, const theme::Palette& p);

// Who works a bead: its tooltip (the worker's short name, then its group, kind and model)
// and its line ("worked by {}" or "worked by {} · {}"); none when nobody works it.
struct Worker {
  std::string tip;
  std::string line;
  bool operator==(const Worker&) const = default;
};
std::optional<Worker> worker_words(const api::FlowBead& bead);

// "{n} working", or with two kinds and more "{n} working: {count} {kind}, ...".
std::string working_words(std::uint64_t count, const std::vector<std::pair<std::string, std::uint64_t>>& kinds);

// Whether a bead waits for a seat of its stage: not working, not red, not held, blocked or
// waiting, and every seat of the stage taken.
bool waits_for_seat(const api::FlowBead& bead, const api::FlowStage& stage);

// The group line of a stage's head.
std::string stage_group_words(const api::FlowStage& stage);

// Where a bead screen's way back leads, as its button names it.
std::string bead_back_name(const model::Selected& row, bool departures);

}  // namespace window::words

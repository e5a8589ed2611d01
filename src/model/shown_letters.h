// What the window asks of a selection's letters after every change, answered from each
// source's sorted list without gathering the letters: the first and last shown, how many
// came after a number, and the last one that meets a test.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "model/model.h"

namespace model {

// The oldest and the newest letter the selection shows; none when it shows none.
std::optional<std::pair<const api::Letter*, const api::Letter*>> letter_ends(const Model& m,
                                                                            const std::optional<Selected>& selection);

// How many letters the selection shows, and how many of them are numbered past `seq`.
std::size_t letter_count(const Model& m, const std::optional<Selected>& selection);
std::size_t letters_after(const Model& m, const std::optional<Selected>& selection, std::uint64_t seq);

// The newest letter the selection shows for which `keep` holds, seen newest first and
// stopping at the first; none when none does.
const api::Letter* last_letter(const Model& m, const std::optional<Selected>& selection,
                               const std::function<bool(const api::Letter&)>& keep);

}  // namespace model

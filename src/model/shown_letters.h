// What the window asks of a selection's letters after every change, answered from each
// source's sorted list without gathering the letters: the first and last shown, how many
// came after a number, those that meet a test and the last one that does.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/model.h"

namespace model {

// One source's letters as the selection shows them: those from `from` on in its list.
struct ShownList {
  std::string source;
  std::size_t from = 0;
  std::span<const api::Letter> letters;
};
// Each source's shown letters, in the order `letters` takes the sources; none of a source
// that shows no letter.
std::vector<ShownList> shown_sources(const Model& m, const std::optional<Selected>& selection);

// The oldest and the newest letter the selection shows; none when it shows none.
std::optional<std::pair<const api::Letter*, const api::Letter*>> letter_ends(const Model& m,
                                                                            const std::optional<Selected>& selection);

// How many letters the selection shows, and how many of them are numbered past `seq`.
std::size_t letter_count(const Model& m, const std::optional<Selected>& selection);
std::size_t letters_after(const Model& m, const std::optional<Selected>& selection, std::uint64_t seq);

// The letters the selection shows for which `keep` holds, in the order `letters` gives them.
std::vector<const api::Letter*> letters_where(const Model& m, const std::optional<Selected>& selection,
                                              const std::function<bool(const api::Letter&)>& keep);

// The newest letter the selection shows for which `keep` holds, seen newest first and
// stopping at the first; none when none does.
const api::Letter* last_letter(const Model& m, const std::optional<Selected>& selection,
                               const std::function<bool(const api::Letter&)>& keep);

}  // namespace model

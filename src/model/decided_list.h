// The shown decided history as places among the model's decided asks: by day, in runs of
// like decisions, with the chips' counts under the typed filter. Worked out in one pass over
// the asks without making any row's words; a row's words are made when the row is shown.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/history.h"
#include "model/time.h"

namespace model {

struct Model;

struct DecidedList {
  // Asks `first` to `first + size` of `asks`; one ask is a row, more a fold.
  struct Run {
    // Kept small: a long history holds tens of thousands of runs, worked out per keystroke.
    std::uint32_t first = 0, size = 0;
    bool open = false;
  };
  struct Day {
    std::string day;
    std::vector<Run> runs;
  };
  // The shown asks, day after day in the order drawn.
  std::vector<const api::DecidedAsk*> asks;
  std::vector<Day> days;
  // All first, then the four chips of a class, as `Model::decided_chip_counts`.
  std::vector<std::pair<DecidedChip, std::uint64_t>> chips;
};

// The typed filter's words, lower-cased, matched against many asks.
class DecidedFilter {
 public:
  explicit DecidedFilter(std::string_view text);
  bool matches(const api::DecidedAsk& a, DecidedClass c) const;
  // Matched against an ask's text already lower-cased.
  bool matches_lowered(std::string_view hay) const;
  const std::vector<std::string>& words() const noexcept { return words_; }

 private:
  std::vector<std::string> words_;
};

// What the filter and the folds read of each of the model's decided asks, in its order:
// worked out once per change of the history, not once per keystroke.
struct DecidedIndex {
  struct Ask {
    DecidedClass c = DecidedClass::Approved;
    // The place of the ask's day among `days`.
    std::uint32_t day = 0;
    // The same for asks alike: the same asker, class and shape of question.
    std::uint32_t like = 0;
  };
  std::vector<Ask> asks;
  // The days the asks fall on, newest first and the asks without a date last.
  std::vector<std::optional<std::chrono::year_month_day>> days;
  // Every ask's lower-cased text in one run, each ended by a line break (which no typed
  // word holds, so no word is found across two asks); `ends[i]` is where ask i's ends.
  std::string hay;
  std::vector<std::size_t> ends;

  std::string_view hay_of(std::size_t i) const;
  // Whether each ask holds every word of the filter, found by a few scans of `hay`.
  // 1 where it does.
  std::vector<std::uint8_t> matching(const DecidedFilter& filter) const;
};

DecidedIndex decided_index(const Model& m, const Zone& zone);
// From the index of the model's asks as they stand.
DecidedList decided_list(const Model& m, const DecidedIndex& index, Time now, const Zone& zone);
DecidedList decided_list(const Model& m, Time now, const Zone& zone);
// The like asks that follow one another among `asks` from `from` to `to`, as runs: asks are
// alike where their `likes` are equal. A fold is open when the operator opened it or its
// selected row is among its asks.
std::vector<DecidedList::Run> decided_runs(const Model& m, const std::vector<const api::DecidedAsk*>& asks,
                                           const std::vector<std::uint32_t>& likes, std::size_t from,
                                           std::size_t to);
// A run's entry with its words: a row, or a fold with its rows.
DecidedEntry decided_entry(const Model& m, const std::vector<const api::DecidedAsk*>& asks,
                           const DecidedList::Run& run, const Zone& zone);

}  // namespace model

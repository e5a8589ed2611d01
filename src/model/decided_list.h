// The shown decided history as places among the model's decided asks: by day, in runs of
// like decisions, with the chips' counts under the typed filter. Worked out in one pass over
// the asks without making any row's words; a row's words are made when the row is shown.
#pragma once

#include <cstdint>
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
    std::size_t first = 0, size = 0;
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

 private:
  std::vector<std::string> words_;
};

DecidedList decided_list(const Model& m, Time now, const Zone& zone);
// The like asks that follow one another, as places among `asks`; open when the operator
// opened the fold or its selected row is among them.
std::vector<DecidedList::Run> decided_runs(const Model& m, const std::vector<const api::DecidedAsk*>& asks,
                                           std::size_t from, std::size_t to);
// A run's entry with its words: a row, or a fold with its rows.
DecidedEntry decided_entry(const Model& m, const std::vector<const api::DecidedAsk*>& asks,
                           const DecidedList::Run& run, const Zone& zone);

}  // namespace model

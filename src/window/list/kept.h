// Rows worked out from the shown model once per change and kept between frames, so that a
// frame costs what it shows rather than what the yard holds: the decided history's groups
// and chip counts, and the yard page's lines; and the scroll handles of lists that the
// window's state does not hold itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "kit/element.h"
#include "model/decided_list.h"
#include "model/history.h"
#include "model/model.h"
#include "model/time.h"
#include "window/state/counts.h"
#include "window/yards/said.h"

namespace window::list {

// One value worked out from the model, kept while the model has not changed since and what
// else it was worked out from (`Key`: the day, the zone, the clock) is the same.
template <class T, class Key>
class KeptValue {
 public:
  template <class Make>
  std::shared_ptr<const T> get(std::uint64_t changes, const Key& key, Make&& make) {
    if (!value_ || changes != changes_ || !(key == key_)) {
      value_ = std::make_shared<const T>(make());
      changes_ = changes;
      key_ = key;
    }
    return value_;
  }
  void drop() { value_.reset(); }

 private:
  std::shared_ptr<const T> value_;
  std::uint64_t changes_ = 0;
  Key key_{};
};

// The zone with its offset now: a change of summer time moves every clock time shown.
using Day = std::tuple<std::chrono::year_month_day, std::chrono::seconds, const model::Zone*>;
using Second = std::tuple<std::chrono::sys_seconds, std::chrono::seconds, const model::Zone*>;

// The decided history's rows: its asks by day, in runs, as filtered and chipped, and the
// list's items over them in order (a day's head, a row, a fold and, when open, its rows).
// A row's words are made when the list shows it.
struct DecidedRows {
  // Kept small, as the list's runs are: one item for each shown ask of a long history.
  struct Head {
    std::uint32_t day = 0;
  };
  // The place of the row's ask among the list's asks.
  struct Row {
    std::uint32_t at = 0;
  };
  struct Fold {
    std::uint32_t day = 0, run = 0;
  };
  using Item = std::variant<Head, Row, Fold>;
  model::DecidedList list;
  std::vector<Item> items;

  explicit DecidedRows(model::DecidedList of);
};

// The yard page's notices and letters in order, and how many notices are unread.
// The chat list's rows: the crew, the linked yards, the people and the yard's own row.
struct ChatRows {
  std::vector<model::Row> crew, linked, people;
  model::Row yard;
};

// The yard page's lines, and the beads its letters' references may name.
struct YardRows {
  yards::Lines page;
  model::KnownBeads known;
};

// The timetable's list: its head and arrivals row, the lines with something in transit, the
// "No line" row, the fold of the quiet lines and, when it is open, their rows.
struct TimetableRows {
  enum class Kind : std::uint8_t { Head, Arrivals, Line, NoLine, Quiet };
  model::Row arrivals;
  std::vector<model::Row> active;
  std::optional<model::Row> no_line;
  std::vector<model::Row> quiet;

  explicit TimetableRows(const model::Model& m);
  std::size_t count(bool open) const;
  // The kind of the item and its row (the head's is the arrivals row; the fold has none).
  std::pair<Kind, const model::Row*> at(std::size_t i) const;
  std::optional<std::size_t> selected(bool open) const;
};

// The Panel's summary figures and words, each a walk over every bead of the yard.
struct PanelFigures {
  std::uint64_t working = 0, waiting = 0, held = 0;
  std::string working_words;
  std::optional<std::string> working_tip;
  std::string waits_tip;
};

// The Panel's items: the depots in transit (or with an error to show), the card of the
// beads on no line, the fold of the quiet depots and, when it is open, their cards; by
// their places in the yard's depots.
struct PanelItems {
  enum class Kind : std::uint8_t { Depot, NoLine, Quiet, Nothing };
  std::vector<std::size_t> active, quiet;
  bool no_line = false;
  std::size_t columns = 1;

  explicit PanelItems(const model::Model& m);
  std::size_t count(bool open) const;
  // The kind of the item and, for a depot, its place among the yard's depots.
  std::pair<Kind, std::size_t> at(std::size_t i) const;
  // The first item of the quiet depots under the fold.
  std::size_t first_quiet(bool open) const { return count(open) - (open ? quiet.size() : 0); }
};

// A line's central pane as a list: each item a band of its flow's columns (`from` the first
// entry each column shows in it; a flow's first band carries its head), then the rows of the
// depot's elsewhere cards (`flow` none).
struct LineItems {
  static constexpr std::size_t ELSEWHERE = static_cast<std::size_t>(-1);
  struct Item {
    std::size_t flow = ELSEWHERE;
    std::size_t from = 0;
  };
  std::vector<Item> items;
};

// The line shown, its list's scroll and the sideways scroll each flow's bands share.
struct LineView {
  std::string line;
  kit::ScrollHandle rows;
  std::map<std::string, kit::ScrollHandle> columns;
  // The list's width the rows were last cut for and the window's width then: a frame at
  // another looks again once laid out.
  std::pair<float, float> cut_for{-1, -1};
};

struct Kept {
  // The history's index is kept while the model stands; its rows while the typed filter
  // is the same too, which changes no other kept value.
  KeptValue<model::DecidedIndex, Day> decided_index;
  KeptValue<DecidedRows, std::pair<Day, std::string>> decided;
  // The waiting asks by topic, whose words read the clock ("waiting 5m").
  KeptValue<std::vector<model::TopicGroup>, Second> decisions;
  // The page's lines read no clock: each is made into its words when shown.
  KeptValue<YardRows, int> yard;
  KeptValue<ChatRows, int> chat;
  KeptValue<TimetableRows, int> timetable;
  KeptValue<PanelFigures, int> panel_figures;
  KeptValue<PanelItems, int> panel_items;
  // Kept for the line and the number of elsewhere cards a row holds.
  KeptValue<LineItems, std::pair<std::string, std::size_t>> line_items;
  LineView line;
  KeptValue<state::Counts, int> counts;
  // The switcher's height as last drawn, from the heights of its rows known then.
  float switcher_extent = -1;
  // The settings panel's yards section, a list of its own.
  kit::ScrollHandle yards;
};

// Kept only for the shown yard's model, whose changes are counted; any other is worked out
// anew.
template <class T, class Key, class Make>
std::shared_ptr<const T> kept_if(bool shown, KeptValue<T, Key>& kept, std::uint64_t changes, const Key& key,
                                 Make&& make) {
  if (!shown) return std::make_shared<const T>(make());
  return kept.get(changes, key, std::forward<Make>(make));
}

// The window's kept rows, made on first use.
Kept& kept(std::shared_ptr<Kept>& slot);

// What waits in the shown yard, worked out once per change of the window's state (the rail,
// the title strip and the switcher each draw it every frame); none without a model.
state::Counts shown_counts(const std::shared_ptr<Kept>& kept, std::uint64_t changes, const model::Model* shown);

Day day_of(model::Time now, const model::Zone& zone);
Second second_of(model::Time now, const model::Zone& zone);

}  // namespace window::list

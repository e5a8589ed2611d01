// The operator's place in one yard, kept per yard name: the row of each mode and what
// brings the yard back as it was left.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "model/model.h"

namespace window::state {

// What one item of the talk pane's list shows: a thread's row by its letter's number and
// which part of it (the top line, a day break, the head, the body), or a line of the yard
// page by its number (a notice before a letter of the same number). Items come in this
// order, so a place among them survives items put before or after it.
using Mark = std::pair<std::uint64_t, std::uint8_t>;

// A reading place held by what is drawn there: the item at the view's top and how far the
// view's top is into it. Letters that come meanwhile, older or newer, leave it on the same
// lines.
struct Spot {
  Mark mark;
  float within = 0;
  bool operator==(const Spot&) const = default;
};

// The spot of item `index` of these, whose top is `within` points above the view's top;
// none for an index the marks do not have.
std::optional<Spot> spot_at(const std::vector<Mark>& marks, std::size_t index, float within);

// Where a spot is among these marks: its item and the distance into it; when its item is
// gone, the top of the first one after it. None when every item comes before it: the
// place is then the end.
std::optional<std::pair<std::size_t, float>> find_spot(const std::vector<Mark>& marks, const Spot& spot);

struct Place {
  std::array<std::optional<model::Selected>, 3> rows;
  // The model's per-ask sets: the expanded asks, those whose texts are shown, the folded
  // decided ones.
  std::set<model::AskKey> expanded;
  std::set<model::AskKey> texts;
  std::set<model::AskKey> decided_folds;
  model::ViewFlags flags;
  decltype(model::Model::decided_chip) chip = model::Model{}.decided_chip;
  // The list column's distance from its top, per mode, and the board's.
  std::array<float, 3> list{0, 0, 0};
  float central = 0;
  // The talk pane's place for a conversation or the yard page; none at the newest, which
  // it follows.
  std::optional<Spot> thread;

  std::optional<model::Selected> row(model::Mode mode) const { return rows[static_cast<std::size_t>(mode)]; }
};

}  // namespace window::state

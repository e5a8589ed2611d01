// The operator's place in one yard, kept per yard name: the row of each mode and what
// brings the yard back as it was left.
#pragma once

#include <array>
#include <optional>
#include <set>

#include "model/model.h"

namespace window::state {

struct Place {
  std::array<std::optional<model::Selected>, 3> rows;
  // The model's per-ask sets: the expanded asks, those whose texts are shown, the folded
  // decided ones.
  std::set<model::AskKey> expanded;
  std::set<model::AskKey> texts;
  std::set<model::AskKey> decided_folds;
  model::ViewFlags flags;
  decltype(model::Model::decided_chip) chip = model::Model{}.decided_chip;
  // The list column's distance from its top, per mode, and the central pane's.
  std::array<float, 3> list{0, 0, 0};
  float central = 0;

  std::optional<model::Selected> row(model::Mode mode) const { return rows[static_cast<std::size_t>(mode)]; }
};

}  // namespace window::state

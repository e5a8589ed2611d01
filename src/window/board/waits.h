// What the board's count of beads waiting on the operator is made of. It is not the
// decisions list's count: the board also counts a bead whose remark waits for the operator
// alone, and only beads it shows; the tip says which is which.
#pragma once

#include <cstdint>
#include <string>

#include "model/model.h"

namespace window::board {

struct WaitsSplit {
  // Beads with a waiting ask: the rows the decisions list shows for them.
  std::uint64_t asked = 0;
  // Beads without one whose remark waits for the operator.
  std::uint64_t named = 0;
};

WaitsSplit waits_split(const model::Model& m);

// One line per part that is not zero.
std::string waits_tip(const WaitsSplit& split);

}  // namespace window::board

// View-state types the window holds for features that draw them later; each starts empty.
#pragma once

#include <cstdint>
#include <string>

#include "kit/task.h"
#include "window/state/adding.h"

namespace window::state {

// The running voice session as the window keeps it. SEAM: the session's handle arrives
// with the voice controls.
struct Talk {
  std::string party;
  std::uint64_t key = 0;
  std::uint64_t answered = 0;
  bool waiting = false;
  kit::Instant last{};
};


}  // namespace window::state

// View-state types the window holds for features that draw them later; each starts empty.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "kit/task.h"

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

// The open add-or-edit-a-yard form, by its way. SEAM: yard management fills it in.
struct Adding {
  struct Near {};
  struct Far {};
  struct Pair {
    std::string name;
  };
  struct Hosted {};
  struct SignIn {
    std::string name;
  };
  struct Rename {
    std::string name;
  };
  std::variant<Near, Far, Pair, Hosted, SignIn, Rename> way;

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(way);
  }
};

}  // namespace window::state

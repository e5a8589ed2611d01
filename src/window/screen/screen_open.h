// The session screen overlay while it is open: whose pane it shows and what it shows now.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ansi/ansi.h"
#include "kit/element.h"

namespace window::screen {

struct Shown {
  // A read is on its way.
  struct Reading {
    bool operator==(const Reading&) const = default;
  };
  // The pane's styled lines.
  struct Lines {
    std::vector<ansi::Line> lines;
  };
  // The yard reads session screens only on its own machine.
  struct Elsewhere {
    bool operator==(const Elsewhere&) const = default;
  };
  // Why the read failed, one line.
  struct Failed {
    std::string line;
    bool operator==(const Failed&) const = default;
  };
  std::variant<Reading, Lines, Elsewhere, Failed> value;
};

struct ScreenOpen {
  std::string session;
  Shown shown;
  // The focus to give back when the overlay closes.
  std::optional<kit::FocusHandle> back;
  // The read whose answer is awaited.
  std::uint64_t stamp = 0;
};

}  // namespace window::screen

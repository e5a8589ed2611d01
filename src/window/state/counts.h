// What waits in one yard, and its short texts for the title line, the rail and the
// switcher.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "model/model.h"

namespace window::state {

struct Counts {
  std::uint64_t decisions = 0;
  std::uint64_t notices = 0;
  std::uint64_t mail = 0;
  std::uint64_t changed = 0;

  static Counts of(const model::Model& m);
  // What the launcher's badge counts: unread letters and waiting decisions.
  std::uint64_t badge() const { return mail + decisions; }
  // The one line of what waits: "2 mail · 1 decision · 3 notices", "nothing waiting".
  std::string line() const;
  // The switcher's count tile: decisions and mail as one number, and the line of what
  // waits with decisions first.
  std::pair<std::uint64_t, std::string> switcher() const;
  bool operator==(const Counts&) const = default;
};

}  // namespace window::state

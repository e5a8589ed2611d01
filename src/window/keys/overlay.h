// The rows of the keys overlay: for what the operator looks at, the keys that act there and
// what each does, in the operator's words.
#pragma once

#include <string>
#include <vector>

namespace window::keys {

enum class Pane { Switcher, Settings, Conversation, Decisions, Grants, Teammates, Pairing, Notices, Timetable, Covered };

struct Row {
  std::string keys;
  std::string words;
  bool operator==(const Row&) const = default;
};

// The command modifier as the overlay names it.
inline constexpr const char* MODIFIER = "ctrl";

// The rows of one pane kind, then the six rows of the keys that act everywhere. `drawer`:
// the bead drawer is open.
std::vector<Row> keys_for(Pane pane, bool drawer);

}  // namespace window::keys

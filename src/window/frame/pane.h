// The pane kinds whose keys the keys overlay lists, and the rows it lists for each.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace window::keys {

enum class Pane { Switcher, Settings, Conversation, Decisions, Grants, Teammates, Pairing, Notices, Timetable, Covered };

// The rows (the key as shown, what it does) for the pane, in display order; `drawer`: the
// bead drawer is open beside it.
std::vector<std::pair<std::string, std::string>> keys_for(Pane pane, bool drawer);

}  // namespace window::keys

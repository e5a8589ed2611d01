// The rows of the keys overlay: for what the operator looks at, the keys that act there and
// what each does, in the operator's words, then the keys that act everywhere.
#include <string_view>

#include "window/frame/pane.h"

namespace window::keys {

namespace {

using Row = std::pair<std::string, std::string>;

// The command modifier as the overlay names it.
constexpr const char* MODIFIER = "ctrl";

// A key text with the modifier put in every "{}".
std::string mod(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "{}") == 0) {
      out += MODIFIER;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

const Row STEP{"tab · shift+tab", "the next, the previous row"};
const Row PAGE{"pageup · pagedown", "scroll by a page"};
const Row THIS{"?", "this list"};
const Row BREAK{"shift+enter", "breaks the line"};

Row jumps(std::string words) { return {mod("{}+home · {}+end"), std::move(words)}; }

std::vector<Row> pane_rows(Pane pane, bool drawer) {
  switch (pane) {
    case Pane::Switcher:
      return {{"↑↓", "move in the list"},
              {"enter", "opens the yard they are on"},
              {"esc", "leaves the list"},
              {"+", "adds a yard"},
              THIS};
    case Pane::Settings:
      return {{"esc", "back to what was open"}};
    case Pane::Conversation:
      return {{"enter", "sends the draft as one mail"}, BREAK, STEP, PAGE, jumps("the oldest loaded, the newest"),
              {mod("{}+c"), "copies what is selected"}};
    case Pane::Decisions:
      return {{"1–9", "choose an option"},
              {"↑↓", "choose, even while words are typed"},
              {"enter", "sends the pick with the line's words"},
              BREAK,
              {"i", "types the words in"},
              {"x", "puts the ask aside"},
              {"d", "declines with words"},
              {"a", "asks about this"},
              {"e", "expands to the bead whole, or folds it"},
              {"/", "in decisions, the history with its filter typed in"},
              {mod("{}+enter"),
               "on a run or setup ask's card, approves it, after unlocking where the card is weighty, or after its "
               "number is typed where no unlock is offered"},
              {"esc", drawer ? "leaves the decline and shuts the bead drawer, then the words, the pick, then the words"
                             : "leaves the decline, the words, the pick, then the words"},
              STEP,
              PAGE,
              jumps("the oldest loaded, the newest"),
              THIS};
    case Pane::Grants:
    case Pane::Teammates:
    case Pane::Timetable:
      return {STEP, PAGE, THIS};
    case Pane::Pairing:
      return {{"enter", "in the name, opens the pairing"}, STEP, PAGE, THIS};
    case Pane::Notices:
      return {{"x", "marks one notice read"}, {"shift+x", "marks every notice read"}, STEP, PAGE,
              jumps("the first notice, the newest"), THIS};
    case Pane::Covered:
      return {{"enter", "opens the details, where no fields stand open"}, {"esc", "leaves the way's fields"}};
  }
  return {};
}

// The panes that take the drawer's row on top; the decisions change their "esc" row instead.
bool drawer_row_on_top(Pane pane) {
  return pane == Pane::Conversation || pane == Pane::Grants || pane == Pane::Teammates || pane == Pane::Pairing ||
         pane == Pane::Notices || pane == Pane::Timetable;
}

}  // namespace

std::vector<Row> keys_for(Pane pane, bool drawer) {
  std::vector<Row> rows;
  if (drawer && drawer_row_on_top(pane)) rows.push_back({"esc", "shuts the bead drawer"});
  for (auto& r : pane_rows(pane, drawer)) rows.push_back(std::move(r));
  rows.push_back({mod("{}+[ · {}+]"), "the modes back, forth"});
  rows.push_back({mod("{}+y"), "lists the yards"});
  rows.push_back({mod("{}+1–9"), "opens the yard at that place"});
  rows.push_back({mod("{}+,"), "the settings, and what was open again"});
  rows.push_back({mod("{}+= · {}+- · {}+0"), "the text larger, smaller, the usual size"});
  rows.push_back({mod("{}+shift+l"), "the next of auto, light, dark"});
  return rows;
}

}  // namespace window::keys

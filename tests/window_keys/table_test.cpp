// The window's key table as installed, the 48 action names and the keys overlay's rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/driver.h"
#include "window/keys/actions.h"
#include "window/frame/pane.h"

namespace window {
namespace {

using Row = std::pair<std::string, std::string>;

struct Bound {
  const char* keys;
  const char* action;
  const char* context;
};

std::vector<Bound> expected_table() {
  std::vector<Bound> t;
  const char* movement[][2] = {{"tab", "cabwright::Next"},          {"shift-tab", "cabwright::Previous"},
                               {"secondary-c", "line::Copy"},        {"up", "cabwright::ChoiceUp"},
                               {"down", "cabwright::ChoiceDown"},    {"escape", "cabwright::Leave"},
                               {"secondary-end", "cabwright::JumpNewest"}, {"secondary-home", "cabwright::JumpOldest"},
                               {"pageup", "cabwright::PageUp"},      {"pagedown", "cabwright::PageDown"}};
  for (const char* c : {"Cabwright", "CabwrightNoLine"}) {
    for (auto& m : movement) t.push_back({m[0], m[1], c});
  }
  const char* nl = "CabwrightNoLine";
  t.push_back({"x", "cabwright::Dismiss", nl});
  t.push_back({"shift-x", "cabwright::DismissAll", nl});
  static const char* digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  static const char* picks[] = {"cabwright::Pick1", "cabwright::Pick2", "cabwright::Pick3",
                                "cabwright::Pick4", "cabwright::Pick5", "cabwright::Pick6",
                                "cabwright::Pick7", "cabwright::Pick8", "cabwright::Pick9"};
  for (int i = 0; i < 9; ++i) t.push_back({digits[i], picks[i], nl});
  t.push_back({"enter", "cabwright::Decide", nl});
  t.push_back({"secondary-enter", "cabwright::Approve", nl});
  t.push_back({"secondary-enter", "cabwright::Approve", "CabwrightSetupSecret"});
  t.push_back({"d", "cabwright::Decline", nl});
  t.push_back({"a", "cabwright::AskAbout", nl});
  t.push_back({"e", "cabwright::Expand", nl});
  t.push_back({"i", "cabwright::FocusWords", nl});
  t.push_back({"/", "cabwright::FocusFilter", nl});
  t.push_back({"?", "cabwright::ShowKeys", nl});
  const char* sw = "CabwrightSwitch";
  t.push_back({"up", "cabwright::ChoiceUp", sw});
  t.push_back({"down", "cabwright::ChoiceDown", sw});
  t.push_back({"enter", "cabwright::Decide", sw});
  t.push_back({"escape", "cabwright::Leave", sw});
  t.push_back({"+", "cabwright::AddYard", sw});
  t.push_back({"=", "cabwright::AddYard", sw});
  t.push_back({"?", "cabwright::ShowKeys", sw});
  // A form's keys, while one of its fields or buttons has the focus.
  const char* form = "CabwrightForm";
  t.push_back({"tab", "cabwright::FormNext", form});
  t.push_back({"shift-tab", "cabwright::FormPrevious", form});
  t.push_back({"enter", "cabwright::FormPress", form});
  t.push_back({"enter", "cabwright::AwayDetails", ""});
  t.push_back({"secondary-[", "cabwright::PreviousMode", ""});
  t.push_back({"secondary-]", "cabwright::NextMode", ""});
  t.push_back({"secondary-y", "cabwright::SwitchYards", ""});
  static const char* yard_keys[] = {"secondary-1", "secondary-2", "secondary-3", "secondary-4", "secondary-5",
                                    "secondary-6", "secondary-7", "secondary-8", "secondary-9"};
  static const char* yards[] = {"cabwright::Yard1", "cabwright::Yard2", "cabwright::Yard3",
                                "cabwright::Yard4", "cabwright::Yard5", "cabwright::Yard6",
                                "cabwright::Yard7", "cabwright::Yard8", "cabwright::Yard9"};
  for (int i = 0; i < 9; ++i) t.push_back({yard_keys[i], yards[i], ""});
  t.push_back({"secondary-,", "cabwright::OpenSettings", ""});
  t.push_back({"secondary-=", "cabwright::Larger", ""});
  t.push_back({"secondary-+", "cabwright::Larger", ""});
  t.push_back({"secondary--", "cabwright::Smaller", ""});
  t.push_back({"secondary-0", "cabwright::UsualSize", ""});
  t.push_back({"secondary-shift-l", "cabwright::NextLook", ""});
  return t;
}

TEST(KeyTable, SixtyNineBindingsInTheirOrderAndContexts) {
  kit::Driver driver;
  bind_keys(driver.app());
  const auto& all = driver.app().keymap().all();
  const auto expected = expected_table();
  ASSERT_EQ(expected.size(), 69u);
  ASSERT_EQ(all.size(), expected.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(all[i].keys, *kit::Keystroke::parse(expected[i].keys));
    EXPECT_EQ(all[i].action->name(), expected[i].action);
    EXPECT_EQ(all[i].context, expected[i].context);
  }
}

TEST(KeyTable, TheFortyEightNamesBuildFromAnyJson) {
  register_window_actions();
  std::vector<std::string> names;
  for (const char* n : {"Next", "Previous", "NextMode", "PreviousMode", "ChoiceUp", "ChoiceDown", "Decide",
                        "Approve", "Decline", "Dismiss", "DismissAll", "AskAbout", "Expand", "FocusWords",
                        "FocusFilter", "Leave", "ShowKeys", "JumpNewest", "JumpOldest", "PageUp", "PageDown",
                        "AddYard", "AwayDetails", "SwitchYards", "OpenSettings", "OpenAbout", "Larger", "Smaller",
                        "UsualSize", "NextLook"}) {
    names.push_back(std::string("cabwright::") + n);
  }
  for (int i = 1; i <= 9; ++i) {
    names.push_back("cabwright::Pick" + std::to_string(i));
    names.push_back("cabwright::Yard" + std::to_string(i));
  }
  ASSERT_EQ(names.size(), 48u);
  const std::vector<json::Value> values = {json::Value(), json::Value(std::uint64_t(7)), json::Value("text"),
                                           json::Value::object({{"a", json::Value(true)}})};
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(kit::action_registered(name));
    for (const auto& v : values) {
      auto built = kit::build_action(name, v);
      ASSERT_TRUE(built);
      EXPECT_EQ((*built)->name(), name);
      // Unit values: two builds are the same action, and a clone is too.
      auto again = kit::build_action(name, json::Value());
      EXPECT_TRUE((*built)->equals(**again));
      EXPECT_TRUE((*built)->clone()->equals(**built));
    }
  }
}

TEST(KeysOverlay, EveryPaneHasItsRowsAndTheSixGlobalOnes) {
  using keys::Pane;
  struct Case {
    Pane pane;
    std::size_t rows;
    std::size_t with_drawer;
  };
  const std::vector<Case> cases = {
      {Pane::Switcher, 11, 11},     {Pane::Settings, 7, 7},    {Pane::Conversation, 12, 13},
      {Pane::Decisions, 22, 22},    {Pane::Grants, 9, 10},     {Pane::Teammates, 9, 10},
      {Pane::Timetable, 9, 10},     {Pane::Pairing, 10, 11},   {Pane::Notices, 12, 13},
      {Pane::Covered, 8, 8},
  };
  const std::vector<Row> global = {
      {"ctrl+[ · ctrl+]", "the modes back, forth"},
      {"ctrl+y", "lists the yards"},
      {"ctrl+1–9", "opens the yard at that place"},
      {"ctrl+,", "the settings, and what was open again"},
      {"ctrl+= · ctrl+- · ctrl+0", "the text larger, smaller, the usual size"},
      {"ctrl+shift+l", "the next of auto, light, dark"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pane));
    for (bool drawer : {false, true}) {
      const auto rows = keys::keys_for(c.pane, drawer);
      ASSERT_EQ(rows.size(), drawer ? c.with_drawer : c.rows);
      EXPECT_EQ(std::vector<Row>(rows.end() - 6, rows.end()), global);
      for (const auto& r : rows) {
        EXPECT_EQ(r.first.find("cmd"), std::string::npos) << r.first;
        EXPECT_EQ(r.first.find("⌘"), std::string::npos) << r.first;
      }
      if (drawer && c.with_drawer > c.rows) {
        EXPECT_EQ(rows.front(), (Row{"esc", "shuts the bead drawer"}));
      }
    }
  }
  // The decisions keep 22 rows with the drawer and change the words of their "esc" row.
  const auto plain = keys::keys_for(Pane::Decisions, false);
  const auto drawer = keys::keys_for(Pane::Decisions, true);
  EXPECT_EQ(plain[11].first, "esc");
  EXPECT_EQ(drawer[11].second, "leaves the decline and shuts the bead drawer, then the words, the pick, then the words");
  EXPECT_EQ(plain[10].first, "ctrl+enter");
}

}  // namespace
}  // namespace window

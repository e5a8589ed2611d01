#include <gtest/gtest.h>

#include "model/model.h"
#include "model/yard.h"

namespace model {
namespace {

using namespace model::testing;
using S = Selected;
using E = Effect;

TEST(Order, DecisionsRowsForTheOperator) {
  struct Case {
    bool operator_, local;
    std::vector<Selected> want;
  };
  const Case cases[] = {
      {false, false, {S::Decision{"a-1"}, S::Decision{"b-1"}, S::Decision{"c-1"}}},
      {true, false,
       {S::Decision{"a-1"}, S::Decision{"b-1"}, S::Decision{"c-1"}, S::Grants{}, S::Teammates{}}},
      {true, true,
       {S::Decision{"a-1"}, S::Decision{"b-1"}, S::Decision{"c-1"}, S::Grants{}, S::Teammates{},
        S::Pairing{}}},
  };
  for (const auto& c : cases) {
    Yard y;
    y.ask("a-1", 1).ask("b-1", 1).ask("a-1", 2).ask("c-1", 4);
    if (c.operator_) y.op("ann");
    if (c.local) y.local();
    EXPECT_EQ(y.model().order_in(Mode::Decisions), c.want);
  }
}

TEST(Order, DecidedRowsAreListedWhenShown) {
  auto y = Yard().ask("a-1", 1).decided(decided_ask("d-1", 3, "answered")).decided(decided_ask("d-1", 4, "declined"));
  EXPECT_EQ(y.model(true).order_in(Mode::Decisions),
            (std::vector<Selected>{S::Decision{"a-1"}, S::Decided{"d-1", 3}, S::Decided{"d-1", 4}}));
  EXPECT_EQ(y.model(false).order_in(Mode::Decisions), (std::vector<Selected>{S::Decision{"a-1"}}));
}

// The decisions list draws its asks under their topics and the decided ones under their
// days, newest first: the order of the list is the order drawn, whatever the yard's.
TEST(Order, DecisionsFollowTheDrawnTopicsAndDays) {
  auto topic = [](std::string bead, std::string t) {
    api::OpenAsk a = open_ask(std::move(bead), 1, "q?");
    a.topic = std::move(t);
    return a;
  };
  auto on = [](std::string bead, std::string since) {
    api::DecidedAsk d = decided_ask(std::move(bead), 1, "answered");
    d.since = std::move(since);
    return d;
  };
  auto y = Yard()
               .ask(topic("a-1", "release"))
               .ask(topic("b-1", "docs"))
               .ask(topic("c-1", "release"))
               .ask(topic("d-1", "docs"))
               .decided(on("old", "2026-12-20T10:00:00Z"))
               .decided(on("new", "2026-12-27T10:00:00Z"))
               .decided(on("older", "2026-12-19T10:00:00Z"));
  const Model m = y.model(true);
  EXPECT_EQ(m.order_in(Mode::Decisions),
            (std::vector<Selected>{S::Decision{"a-1"}, S::Decision{"c-1"}, S::Decision{"b-1"}, S::Decision{"d-1"},
                                   S::Decided{"new", 1}, S::Decided{"old", 1}, S::Decided{"older", 1}}));
  std::vector<std::string> drawn;
  for (const auto& g : m.decision_groups(noon())) {
    for (const auto& r : g.rows) drawn.push_back(r.bead);
  }
  EXPECT_EQ(drawn, (std::vector<std::string>{"a-1", "c-1", "b-1", "d-1"}));
  // Tab walks the list as drawn, across the groups and into the days.
  Model walk = y.model(true);
  std::vector<Selected> seen;
  for (int i = 0; i < 7; ++i) {
    walk.step_in(Mode::Decisions, 1);
    seen.push_back(*walk.selected);
  }
  EXPECT_EQ(seen, (std::vector<Selected>{S::Decision{"c-1"}, S::Decision{"b-1"}, S::Decision{"d-1"},
                                         S::Decided{"new", 1}, S::Decided{"old", 1}, S::Decided{"older", 1},
                                         S::Decision{"a-1"}}));
}

TEST(Order, ChatAndTimetableRows) {
  auto y = Yard().crew("cat").user("bo").peer("far", {"zed"}).line("busy", 2).line("quiet", 0).unassigned("u-1");
  EXPECT_EQ(y.model().order_in(Mode::Chat),
            (std::vector<Selected>{S::Conversation{"cat"}, S::Conversation{"zed@far"},
                                   S::Conversation{"bo"}, S::Conversation{"ann"}, S::Yard{}}));
  EXPECT_EQ(y.model().order_in(Mode::Timetable),
            (std::vector<Selected>{S::Arrivals{}, S::Line{"busy"}, S::NoLine{}}));
  EXPECT_EQ(y.model(false, true).order_in(Mode::Timetable),
            (std::vector<Selected>{S::Arrivals{}, S::Line{"busy"}, S::NoLine{}, S::Line{"quiet"}}));
  auto bare = Yard().who("").model();
  EXPECT_EQ(bare.order_in(Mode::Chat), (std::vector<Selected>{S::Yard{}}));
}

TEST(Order, RowToSelectInAMode) {
  auto m = Yard().crew("cat").crew("yardmaster").line("quiet", 0).ask("a-1", 1).model();
  struct Case {
    Mode mode;
    std::optional<Selected> wanted;
    std::optional<Selected> want;
  };
  const Case cases[] = {
      {Mode::Timetable, S::Bead{"x-1"}, S::Bead{"x-1"}},
      {Mode::Chat, S::Bead{"x-1"}, S::Conversation{"yardmaster"}},
      {Mode::Timetable, S::Line{"quiet"}, S::Arrivals{}},  // quiet lines are not listed
      {Mode::Timetable, std::nullopt, S::Arrivals{}},
      {Mode::Chat, S::Conversation{"cat"}, S::Conversation{"cat"}},
      {Mode::Chat, std::nullopt, S::Conversation{"yardmaster"}},
      {Mode::Decisions, std::nullopt, S::Decision{"a-1"}},
      {Mode::Decisions, S::Grants{}, S::Decision{"a-1"}},  // not the operator
  };
  for (const auto& c : cases) EXPECT_EQ(m.row_in(c.mode, c.wanted), c.want);
  auto plain_chat = Yard().crew("cat").model();
  EXPECT_EQ(plain_chat.row_in(Mode::Chat, std::nullopt), Selected(S::Conversation{"cat"}));
  EXPECT_EQ(Yard().model().row_in(Mode::Decisions, std::nullopt), std::nullopt);
  EXPECT_EQ(Yard().who("").model().row_in(Mode::Chat, std::nullopt), Selected(S::Yard{}));
}

TEST(Order, SteppingWrapsAroundBothEnds) {
  auto m = Yard().ask("a-1", 1).ask("b-1", 1).ask("c-1", 1).model();
  m.mode = Mode::Decisions;
  m.step_in(Mode::Decisions, 1);  // nothing selected: the second row
  EXPECT_EQ(m.selected, Selected(S::Decision{"b-1"}));
  m.step_in(Mode::Decisions, 1);
  m.step_in(Mode::Decisions, 1);
  EXPECT_EQ(m.selected, Selected(S::Decision{"a-1"}));
  m.step_in(Mode::Decisions, -1);
  EXPECT_EQ(m.selected, Selected(S::Decision{"c-1"}));
  m.selected.reset();
  m.step_in(Mode::Decisions, -1);  // nothing selected: the last row
  EXPECT_EQ(m.selected, Selected(S::Decision{"c-1"}));
  auto empty = Yard().model();
  EXPECT_TRUE(empty.step_in(Mode::Decisions, 1).empty());
  EXPECT_FALSE(empty.selected);
}

TEST(Order, SteppingFromABeadScreenCountsFromItsTimetableRow) {
  auto m = Yard().line("l1", 1).line("l2", 1).unassigned("u-1").model();
  m.mode = Mode::Timetable;
  struct Case {
    std::optional<Selected> from;
    Selected want;
  };
  const Case cases[] = {
      {S::Line{"l1"}, S::Line{"l2"}},
      {S::Line{"gone"}, S::Line{"l1"}},  // counted from the arrivals row
      {S::NoLine{}, S::Arrivals{}},      // wraps past the last row
      {std::nullopt, S::Line{"l1"}},
  };
  for (const auto& c : cases) {
    m.selected = S::Bead{"b-1"};
    m.timetable_row = c.from;
    m.step_in(Mode::Timetable, 1);
    EXPECT_EQ(m.selected, c.want);
  }
  m.flows.unassigned.clear();
  m.selected = S::Bead{"b-1"};
  m.timetable_row = S::NoLine{};
  m.step_in(Mode::Timetable, 1);
  EXPECT_EQ(m.selected, Selected(S::Line{"l1"}));
}

TEST(Order, SelectingKnowsOnlyListedRowsAndBeads) {
  auto m = Yard().line("l1", 1).line("quiet", 0).model();
  m.notice = "old";
  EXPECT_TRUE(m.select(S::Line{"quiet"}).empty());
  EXPECT_FALSE(m.selected);
  EXPECT_EQ(m.notice, "old");
  EXPECT_EQ(m.select(S::Bead{"zz-1"}), (Effects{E::Bead{"zz-1"}}));
  EXPECT_EQ(m.selected, Selected(S::Bead{"zz-1"}));
  EXPECT_EQ(m.notice, "");
  m.select(S::Line{"l1"});
  EXPECT_EQ(m.timetable_row, Selected(S::Line{"l1"}));
  EXPECT_EQ(m.mode, Mode::Chat);  // select leaves the mode
}

TEST(Order, WhatARowAsksForWhenOpened) {
  auto y = Yard().op("ann").local().ask("a-1", 1).user("bo").peer("far", {}, {{"b", "bo"}});
  y.s.asks.decided.push_back(decided_ask("d-1", 2, "answered"));
  struct Case {
    std::string name;
    std::function<void(Model&)> setup;
    Selected row;
    Effects want;
  };
  const std::vector<Case> cases = {
      {"decision", nullptr, S::Decision{"a-1"}, {E::Bead{"a-1"}}},
      {"decision read", [](Model& m) { m.beads["a-1"] = bead("a-1"); }, S::Decision{"a-1"}, {}},
      {"decided", nullptr, S::Decided{"d-1", 2}, {E::Bead{"d-1"}}},
      {"grants", nullptr, S::Grants{}, {E::Grants{}}},
      {"grants unread", [](Model& m) { m.grants_unread = true; }, S::Grants{}, {}},
      {"no grants", [](Model& m) { m.no_grants = true; }, S::Grants{}, {}},
      {"teammates", nullptr, S::Teammates{}, {E::Teammates{}}},
      {"no teammates", [](Model& m) { m.no_teammates = true; }, S::Teammates{}, {}},
      {"pairing", nullptr, S::Pairing{}, {E::Pairing{}}},
      {"no pairing", [](Model& m) { m.no_pairing = true; }, S::Pairing{}, {}},
      {"conversation", nullptr, S::Conversation{"bo"},
       {E::ConversationPage{0, "bo"}, E::ConversationPage{0, "b@far"}}},
      {"conversation half read", [](Model& m) { m.read_in = {"bo"}; }, S::Conversation{"bo"},
       {E::ConversationPage{0, "b@far"}}},
      {"yard", [](Model& m) { m.mail["stranger"] = {}; }, S::Yard{},
       {E::Conversation{0, "yard"}, E::Conversation{0, "stranger"}}},
      {"arrivals", nullptr, S::Arrivals{}, {}},
  };
  for (const auto& c : cases) {
    auto m = y.model(true);
    if (c.setup) c.setup(m);
    EXPECT_EQ(m.select(c.row), c.want) << c.name;
  }
}

TEST(Order, ARowOnlyTheOperatorHasIsNotOpenedForOthers) {
  auto m = Yard().local().model();
  m.selected = S::Grants{};
  EXPECT_TRUE(m.open().empty());
  m.selected = S::Pairing{};
  EXPECT_TRUE(m.open().empty());
}

TEST(Order, ReselectAfterTheSelectedDecisionIsDecided) {
  auto m = Yard().op("ann").ask("a-1", 1).ask("b-1", 1).model();
  m.show(Mode::Decisions, S::Decision{"b-1"});
  m.beads["a-1"] = bead("a-1");
  m.open_asks.erase(m.open_asks.begin() + 1);
  EXPECT_TRUE(m.reselect().empty());  // the first decision is read already
  EXPECT_EQ(m.selected, Selected(S::Decision{"a-1"}));
  m.open_asks.clear();
  m.reselect();
  EXPECT_EQ(m.selected, std::nullopt);  // not the grants row
}

TEST(Order, ReselectInChatFallsBackToTheLastConversation) {
  auto m = Yard().crew("cat").crew("yardmaster").user("bo").model();
  m.select(S::Conversation{"bo"});
  m.select(S::Conversation{"cat"});
  m.crew.erase(m.crew.begin());  // cat leaves
  m.reselect();
  EXPECT_EQ(m.selected, Selected(S::Conversation{"yardmaster"}));  // first row; cat was the last
  m.select(S::Conversation{"bo"});
  m.selected = S::Conversation{"gone"};
  m.reselect();
  EXPECT_EQ(m.selected, Selected(S::Conversation{"bo"}));
}

TEST(Order, ReselectKeepsABeadScreenInTheTimetableAndNothingMovesAside) {
  auto m = Yard().model();
  m.mode = Mode::Timetable;
  m.selected = S::Bead{"b-1"};
  EXPECT_TRUE(m.reselect().empty());
  EXPECT_EQ(m.selected, Selected(S::Bead{"b-1"}));
  m.mode = Mode::Decisions;
  m.aside = true;
  EXPECT_TRUE(m.reselect().empty());
  EXPECT_EQ(m.selected, Selected(S::Bead{"b-1"}));
  m.aside = false;
  m.notice = "kept";
  m.reselect();
  EXPECT_EQ(m.selected, std::nullopt);
  EXPECT_EQ(m.notice, "kept");
}

TEST(Order, ShowingAModeAndComingBack) {
  auto m = Yard().line("l1", 1).model();
  m.notice = "x";
  EXPECT_EQ(m.show(Mode::Timetable, S::Bead{"b-1"}), (Effects{E::Bead{"b-1"}}));
  EXPECT_EQ(m.mode, Mode::Timetable);
  EXPECT_EQ(m.selected, Selected(S::Bead{"b-1"}));
  EXPECT_EQ(m.notice, "");

  auto held = Model::new_aside(Yard().line("l1", 1).s);
  held.show_quiet = true;
  held.notice = "kept";
  held.back_to(Mode::Timetable, S::Line{"l1"}, {});
  EXPECT_FALSE(held.aside);
  EXPECT_TRUE(held.show_quiet);  // a false flag leaves the field
  EXPECT_FALSE(held.show_decided);
  EXPECT_EQ(held.selected, Selected(S::Line{"l1"}));
  EXPECT_EQ(held.timetable_row, Selected(S::Line{"l1"}));
  EXPECT_EQ(held.notice, "kept");
  held.back_to(Mode::Chat, std::nullopt, {.show_decided = true, .departures = true});
  EXPECT_TRUE(held.show_decided);
  EXPECT_TRUE(held.departures);
}

TEST(Order, RegroupFollowsAConversationIntoTheRowItNowFoldsInto) {
  auto y = Yard().user("bo").peer("far", {"zed"});
  auto m = y.model();
  m.select(S::Conversation{"zed@far"});
  m.read_in = {"zed@far", "bo"};
  y.peer("far", {"zed"}, {{"zed", "bo"}});
  auto peers = y.s.peers;
  peers.erase(peers.begin());
  auto effects = m.linked(peers);
  EXPECT_EQ(m.selected, Selected(S::Conversation{"bo"}));
  EXPECT_TRUE(effects.empty());  // both sources are read in
  // A users read that changes nothing of the selection's sources asks for nothing.
  EXPECT_TRUE(m.on_users({api::User{"bo", 0, 0}}).empty());
}

TEST(Order, RowsAboveALetter) {
  auto entry = [](std::uint64_t seq, bool head, bool day, std::string at = "2026-12-27T10:00:00Z") {
    Entry e;
    e.seq = seq;
    e.head = head;
    if (day) e.day = "Today";
    e.at = std::move(at);
    return e;
  };
  const std::vector<Entry> thread = {entry(10, true, true), entry(11, false, false),
                                     entry(12, true, false), entry(13, false, false, "garbled")};
  struct Case {
    std::uint64_t seq;
    std::uint64_t want;
  };
  const Case cases[] = {
      {5, 0},   // below the first letter, a head with a day label
      {10, 0},
      {11, 1},  // day, head and letter 10, less letter 11's own head and day rows
      {12, 3},
      {13, 5},  // letter 13's time does not parse
      {99, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(Model::rows_above_in(thread, c.seq), c.want) << c.seq;
  // The first line reached being no group head would go below zero: it counts as 0.
  EXPECT_EQ(Model::rows_above_in({entry(10, false, false)}, 10), 0u);
  EXPECT_EQ(Model::rows_above_in({}, 10), 0u);
  EXPECT_EQ(Yard().model().rows_above(10, FixedZone(std::chrono::seconds{0})), 0u);  // no conversation
}

TEST(Order, WhetherTheSelectionIsReadIn) {
  auto m = Yard().user("bo").model();
  EXPECT_FALSE(m.answered());
  m.selected = S::Arrivals{};
  EXPECT_TRUE(m.answered());
  m.selected = S::Conversation{"bo"};
  EXPECT_FALSE(m.answered());
  m.read_in = {"bo"};
  EXPECT_TRUE(m.answered());
}

TEST(Order, AMailAnswerInAConversation) {
  auto m = Yard().crew("cat").peer("far", {}, {{"c", "cat"}}).model();
  auto mail = [](std::string actor, std::string to, bool to_user, std::string to_peer = "") {
    api::Event e;
    e.kind = "mail";
    e.actor = std::move(actor);
    e.data = json::Value::object({{"to", to}, {"to_user", to_user}, {"to_peer", to_peer}, {"text", "hi"}});
    return e;
  };
  EXPECT_EQ(m.answer_in(mail("cat", "ann", true), "cat"), "hi");
  EXPECT_EQ(m.answer_in(mail("c@far", "ann", true), "cat"), "hi");
  EXPECT_EQ(m.answer_in(mail("cat", "ann", false), "cat"), std::nullopt);
  EXPECT_EQ(m.answer_in(mail("cat", "ann", true, "far"), "cat"), std::nullopt);
  EXPECT_EQ(m.answer_in(mail("dog", "ann", true), "cat"), std::nullopt);
  EXPECT_EQ(m.answer_in(mail("ann", "ann", true), "ann"), std::nullopt);  // from me
}

}  // namespace
}  // namespace model

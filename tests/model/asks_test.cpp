#include <gtest/gtest.h>

#include "model/model.h"
#include "model/yard.h"

namespace model {
namespace {

using namespace model::testing;
using S = Selected;
using E = Effect;

api::Asks asks_of(std::vector<api::OpenAsk> open, std::vector<api::DecidedAsk> decided = {}) {
  return api::Asks{std::move(open), std::move(decided)};
}

TEST(Asks, NewsForAsksNewToTheOperator) {
  auto m = Yard().ask("a-1", 1).decided(decided_ask("b-1", 1, "put aside")).decided(decided_ask("c-1", 1, "answered")).model();
  m.asks(asks_of({open_ask("a-1", 1), open_ask("b-1", 1, "back?", "bot"), open_ask("c-1", 1),
                  open_ask("d-1", 2, "new?", "cat")}));
  ASSERT_EQ(m.news.size(), 2u);
  // A put-aside ask that comes back is news again; an answered one in a stale read is not.
  EXPECT_EQ(m.news[0], (News{"bot", "back?", S::Decision{"b-1"}, false, Kind::Decisions}));
  EXPECT_EQ(m.news[1], (News{"cat", "new?", S::Decision{"d-1"}, false, Kind::Decisions}));
}

TEST(Asks, NewsIsInViewWhenItsDecisionIsSelectedAfterReselecting) {
  auto m = Yard().model();
  m.mode = Mode::Decisions;
  m.asks(asks_of({open_ask("a-1", 1)}));
  ASSERT_EQ(m.news.size(), 1u);
  EXPECT_EQ(m.selected, Selected(S::Decision{"a-1"}));
  EXPECT_TRUE(m.news[0].in_view);
}

TEST(Asks, TheEffectsOfAnAsksRead) {
  auto m = Yard().model();
  m.mode = Mode::Decisions;
  m.beads["b-1"] = bead("b-1");
  // The selection moves to a-1, whose read comes first; then every other bead not read yet,
  // once.
  auto effects = m.asks(asks_of({open_ask("a-1", 1), open_ask("b-1", 1), open_ask("c-1", 1), open_ask("c-1", 2)}));
  EXPECT_EQ(effects, (Effects{E::Bead{"a-1"}, E::Bead{"c-1"}}));
  // The selected bead's read comes from opening it; no second read is added.
  effects = m.asks(asks_of({open_ask("a-1", 1), open_ask("c-1", 1)}));
  EXPECT_EQ(effects, (Effects{E::Bead{"a-1"}, E::Bead{"c-1"}}));
  auto held = Model::new_aside(Yard().s);
  EXPECT_TRUE(held.asks(asks_of({open_ask("a-1", 1)})).empty());
}

TEST(Asks, MarksOfBeadsWithNoAskLeftAreForgotten) {
  auto m = Yard().model();
  m.selected = S::Bead{"shown-1"};
  m.bead_shown = "drawer-1";
  for (std::string b : {"a-1", "gone-1", "shown-1", "drawer-1"}) {
    m.beads[b] = bead(b);
    m.choices[{b, 1}] = 1;
    m.expanded.insert({b, 1});
    m.current[b] = 1;
    m.texts.insert({b, 1});
    m.accounts[{b, 1}] = "x";
  }
  m.asks(asks_of({open_ask("a-1", 1)}, {decided_ask("d-1", 1, "answered")}));
  EXPECT_EQ(m.beads.size(), 3u);
  EXPECT_FALSE(m.beads.contains("gone-1"));
  EXPECT_FALSE(m.choices.contains({"gone-1", 1}));
  EXPECT_FALSE(m.expanded.contains({"gone-1", 1}));
  EXPECT_FALSE(m.current.contains("gone-1"));
  EXPECT_TRUE(m.texts.contains({"gone-1", 1}));
  EXPECT_TRUE(m.accounts.contains({"gone-1", 1}));
}

TEST(Decisions, GroupsRowsAndTitles) {
  auto a1 = open_ask("cab-x-7", 1, "Ship\nit?", "cat", "2026-12-27T11:58:00Z");
  a1.topic = "topic:release";
  auto b1 = open_ask("two-1", 4, "first?", "dog", "2026-12-27T09:00:00Z");
  b1.bead_title = "\n  Title line \nmore";
  b1.topic = "topic:release";
  auto b2 = open_ask("two-1", 5, "second\x1b?", "dog", "2026-12-27T10:00:00Z");
  b2.secret = api::Secret{};
  auto c1 = open_ask("nohyphen", 1, "free?", "", "garbage");
  auto d1 = open_ask("dash-", 1, "x", "eel");
  d1.run = api::Run{};
  auto e1 = open_ask("untitled-3", 1, "a");
  auto e2 = open_ask("untitled-3", 2, "b");
  auto m = Yard().ask(a1).ask(b1).ask(c1).ask(b2).ask(d1).ask(e1).ask(e2).model();
  m.beads["cab-x-7"] = bead("cab-x-7", {bead_ask(1, {"yes", "no"})});
  m.selected = S::Decision{"two-1"};
  auto groups = m.decision_groups(noon());
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].topic, "release");
  EXPECT_EQ(groups[1].topic, "Everything else");
  ASSERT_EQ(groups[0].rows.size(), 2u);
  const auto& one = groups[0].rows[0];
  EXPECT_EQ(one.title, "Ship\nit?");
  EXPECT_TRUE(one.asks.empty());
  EXPECT_EQ(one.meta, "cat · 2 options · 2m");
  EXPECT_EQ(one.short_id, "7");
  EXPECT_FALSE(one.selected);
  const auto& two = groups[0].rows[1];
  EXPECT_EQ(two.title, "Title line: 2 questions");
  EXPECT_EQ(two.meta, "3h");
  EXPECT_TRUE(two.selected);
  ASSERT_EQ(two.asks.size(), 2u);
  EXPECT_EQ(two.asks[0], (DecisionRowAsk{"first?", "dog · words wanted · 3h", 4}));
  EXPECT_EQ(two.asks[1], (DecisionRowAsk{"second?", "dog · secret wanted · 2h", 5}));
  ASSERT_EQ(groups[1].rows.size(), 3u);
  EXPECT_EQ(groups[1].rows[0].meta, "words wanted");  // no asker, no age
  EXPECT_EQ(groups[1].rows[0].short_id, "nohyphen");
  EXPECT_EQ(groups[1].rows[1].meta, "eel · approval wanted · 1h");
  EXPECT_EQ(groups[1].rows[1].short_id, "");
  EXPECT_EQ(groups[1].rows[2].title, "untitled-3: 2 questions");
  EXPECT_EQ(m.decisions_count(), 5u);
  EXPECT_TRUE(Yard().model().decision_groups(noon()).empty());
  EXPECT_EQ(Yard().model().decisions_count(), 0u);
}

TEST(Decisions, BeadsAreGroupedInTheOrderOfTheirFirstAsk) {
  std::vector<api::OpenAsk> open = {open_ask("b-1", 1), open_ask("a-1", 5), open_ask("b-1", 3),
                                    open_ask("c-1", 1), open_ask("a-1", 2)};
  auto groups = Model::decision_beads(open);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].first, "b-1");
  EXPECT_EQ(groups[1].first, "a-1");
  EXPECT_EQ(groups[2].first, "c-1");
  ASSERT_EQ(groups[1].second.size(), 2u);
  EXPECT_EQ(groups[1].second[0]->ask, 5u);
  EXPECT_EQ(groups[1].second[1]->ask, 2u);
  EXPECT_TRUE(Model::decision_beads({}).empty());
}

TEST(Decisions, MetaLine) {
  auto a = open_ask("a-1", 1, "q", "cat", "2026-12-27T11:00:00Z");
  EXPECT_EQ(decision_meta(a, 1, noon()), "cat · 1 option · 1h");
  EXPECT_EQ(decision_meta(a, 0, noon()), "cat · words wanted · 1h");
  a.setup = api::Setup{};
  EXPECT_EQ(decision_meta(a, std::nullopt, noon()), "cat · approval wanted · 1h");
  a.secret = api::Secret{};
  EXPECT_EQ(decision_meta(a, std::nullopt, noon()), "cat · secret wanted · 1h");
  EXPECT_EQ(decision_meta(a, 3, noon()), "cat · 3 options · 1h");
}

TEST(Decisions, SecretAskNews) {
  auto a = open_ask("a-1", 1, "key?", "cat");
  a.secret = api::Secret{};
  auto m = Yard().ask(a).ask("b-1", 1, "plain?").model();
  EXPECT_TRUE(m.secret_ask(News{"cat", "key?", S::Decision{"a-1"}, false, Kind::Decisions}));
  EXPECT_FALSE(m.secret_ask(News{"cat", "key?", S::Decision{"a-1"}, false, Kind::Mail}));
  EXPECT_FALSE(m.secret_ask(News{"dog", "key?", S::Decision{"a-1"}, false, Kind::Decisions}));
  EXPECT_FALSE(m.secret_ask(News{"agent", "plain?", S::Decision{"b-1"}, false, Kind::Decisions}));
}

TEST(Card, ADecisionWhoseBeadIsNotReadYet) {
  auto a = open_ask("a-1", 3, "why?", "cat", "2026-12-27T11:59:30Z");
  a.bead_title = "Title";
  a.topic = "";
  auto m = Yard().ask(a).model();
  auto card = m.decision_detail("a-1", noon());
  ASSERT_TRUE(card);
  EXPECT_EQ(card->title, "Title");
  EXPECT_EQ(card->topic, "Everything else");
  EXPECT_EQ(card->body, "");
  EXPECT_TRUE(card->notes.empty());
  EXPECT_EQ(card->doc, "");
  ASSERT_EQ(card->asks.size(), 1u);
  const auto& b = card->asks[0];
  EXPECT_EQ(b.question, "why?");
  EXPECT_EQ(b.waits, "now");
  EXPECT_EQ(b.state, "open");
  EXPECT_TRUE(b.options.empty());
  EXPECT_EQ(b.recommend, 0u);
  EXPECT_TRUE(b.current);
  EXPECT_FALSE(m.decision_detail("zz-1", noon()));
}

TEST(Card, OptionsRecommendationsContextAndMarks) {
  auto a = open_ask("a-1", 3, "pick?", "cat");
  auto r = bead_ask(3, {"one", "two", "two"}, 2);
  r.context = {"line \x1b one", "second"};
  r.why = "because\r";
  r.about = {api::AboutBead{"b-2", "t", "s"}};
  auto record = bead("a-1", {r, bead_ask(4, {"x"}, 7)});
  record.body = "body see docs/design/a.md";
  api::BeadNote note;
  note.author = "cat";
  note.at = "2026-12-27T10:00:00Z";
  note.text = "a\x07note";
  record.notes = {note};
  auto m = Yard().ask(a).ask("a-1", 4).ask("a-1", 5).model();
  m.beads["a-1"] = record;
  m.choices[{"a-1", 3}] = 1;
  m.expanded.insert({"a-1", 3});
  m.current["a-1"] = 4;
  auto card = m.decision_detail("a-1", noon());
  ASSERT_TRUE(card);
  EXPECT_EQ(card->body, "body see docs/design/a.md");
  EXPECT_EQ(card->doc, "docs/design/a.md on branch yard/a-1");
  ASSERT_EQ(card->notes.size(), 1u);
  EXPECT_EQ(card->notes[0], (CardNote{"cat", "2026-12-27T10:00:00Z", "anote", {}}));
  ASSERT_EQ(card->asks.size(), 3u);
  const auto& b = card->asks[0];
  EXPECT_EQ(b.recommended, "two");
  EXPECT_EQ(b.context, (std::vector<std::string>{"line  one", "second"}));
  ASSERT_EQ(b.options.size(), 3u);
  EXPECT_EQ(b.options[2], (CardOption{"two", "two happens", 3}));
  EXPECT_EQ(b.why, "because");
  EXPECT_EQ(b.about.size(), 1u);
  EXPECT_EQ(b.choice, 1u);
  EXPECT_TRUE(b.expanded);
  EXPECT_FALSE(b.current);
  EXPECT_TRUE(card->asks[1].current);
  EXPECT_EQ(card->asks[1].recommended, "");  // a recommendation past the options
  EXPECT_EQ(card->asks[1].recommend, 7u);
  EXPECT_EQ(card->asks[2].state, "open");  // the record has no ask 5
}

TEST(Card, EveryWordOfAnApprovalRequestIsTheAskers) {
  auto a = open_ask("a-1", 1, "run this\n\n  and that \r\n", "cat");
  a.run = api::Run{};
  auto r = bead_ask(1, {});
  r.context = {"ctx one\nctx two", "  "};
  auto m = Yard().ask(a).model();
  m.beads["a-1"] = bead("a-1", {r});
  auto card = m.decision_detail("a-1", noon());
  EXPECT_EQ(card->asks[0].question, "cat says: run this\ncat says: and that");
  EXPECT_EQ(card->asks[0].context, (std::vector<std::string>{"cat says: ctx one", "cat says: ctx two"}));
  EXPECT_EQ(card_question("plain\nkept", "x", false), "plain\nkept");
}

TEST(Choices, TheCurrentAskOfACard) {
  auto m = Yard().ask("a-1", 7).ask("a-1", 9).model();
  EXPECT_EQ(m.current_for("a-1"), 7u);
  m.select_ask("a-1", 9);
  EXPECT_EQ(m.current_for("a-1"), 9u);
  m.select_ask("a-1", 8);  // not open: nothing changes
  EXPECT_EQ(m.current_for("a-1"), 9u);
  m.open_asks.pop_back();
  EXPECT_EQ(m.current_for("a-1"), 7u);
  EXPECT_EQ(m.current_for("b-1"), std::nullopt);
  EXPECT_EQ(m.current_ask(), std::nullopt);
  m.selected = S::Decision{"a-1"};
  EXPECT_EQ(m.current_ask(), (AskKey{"a-1", 7}));
}

TEST(Choices, HighlightingAndMovingTheHighlight) {
  auto m = Yard().ask("a-1", 1).model();
  m.choose("a-1", 1, 2);
  EXPECT_TRUE(m.choices.empty());  // the bead is not read yet
  m.beads["a-1"] = bead("a-1", {bead_ask(1, {"a", "b", "c"}, 2)});
  m.choose("a-1", 1, 4);
  m.choose("a-1", 1, 0);
  EXPECT_TRUE(m.choices.empty());
  m.move_choice("a-1", 1, 1);
  EXPECT_EQ(m.choices.at({"a-1", 1}), 1u);  // the first, not the recommended one
  m.clear_choice("a-1", 1);
  m.move_choice("a-1", 1, -1);
  EXPECT_EQ(m.choices.at({"a-1", 1}), 3u);
  m.move_choice("a-1", 1, 1);
  EXPECT_EQ(m.choices.at({"a-1", 1}), 1u);
  m.move_choice("a-1", 1, -1);
  EXPECT_EQ(m.choices.at({"a-1", 1}), 3u);
  m.choose("a-1", 1, 2);
  EXPECT_EQ(m.choices.at({"a-1", 1}), 2u);
  // A taken-back ask keeps its highlight fixed.
  m.decided.push_back(decided_ask("a-1", 1, "taken back"));
  m.choose("a-1", 1, 3);
  m.move_choice("a-1", 1, 1);
  EXPECT_EQ(m.choices.at({"a-1", 1}), 2u);
  EXPECT_EQ(m.answer_action("a-1", 1, "x"), std::nullopt);
}

TEST(Choices, TheOptionOfASetup) {
  auto m = Yard().ask("a-1", 1).model();
  EXPECT_EQ(m.setup_pick("a-1", 1), (std::pair<bool, std::uint64_t>{false, 0}));
  auto r = bead_ask(1, {"p1", "p2"}, 5);
  r.setup = api::Setup{};
  m.beads["a-1"] = bead("a-1", {r});
  EXPECT_EQ(m.setup_pick("a-1", 1), (std::pair<bool, std::uint64_t>{false, 5}));
  m.choose("a-1", 1, 2);
  EXPECT_EQ(m.setup_pick("a-1", 1), (std::pair<bool, std::uint64_t>{true, 2}));
  m.beads["a-1"].asks[0].recommend = 0;
  m.choices.clear();
  EXPECT_EQ(m.setup_pick("a-1", 1), (std::pair<bool, std::uint64_t>{false, 0}));
}

TEST(Choices, AccountsOfASetup) {
  auto a = open_ask("a-1", 1);
  a.setup = api::Setup{};
  a.setup->candidates = {api::SetupCandidate{"work", "", {}}, api::SetupCandidate{"home", "", {}}};
  auto m = Yard().ask(a).ask("b-1", 1).model();
  m.take_account("a-1", 1, "nowhere");
  EXPECT_EQ(m.account_choice("a-1", 1), "");
  m.take_account("a-1", 1, "work");
  EXPECT_EQ(m.account_choice("a-1", 1), "work");
  m.take_account("a-1", 1, "home");
  EXPECT_EQ(m.account_choice("a-1", 1), "home");
  m.take_account("a-1", 1, "home");  // the same again unchooses it
  EXPECT_EQ(m.account_choice("a-1", 1), "");
  m.take_account("b-1", 1, "work");  // no setup
  EXPECT_EQ(m.account_choice("b-1", 1), "");
  m.take_account("a-1", 1, "work");
  m.clear_account("a-1", 1);
  EXPECT_EQ(m.account_choice("a-1", 1), "");
  m.accounts[{"a-1", 1}] = "stale";  // no candidate offers it any more
  EXPECT_EQ(m.account_choice("a-1", 1), "");
}

TEST(Choices, WhatEnterDoes) {
  using A = AnswerAction;
  struct Case {
    std::string name;
    std::vector<std::string> options;
    std::uint64_t recommend;
    std::uint64_t highlight;
    bool decided;
    std::string words;
    std::optional<AnswerAction> want;
  };
  const std::vector<Case> cases = {
      {"recommended", {"a", "b"}, 2, 0, false, "  fine  ", A{A::Answer{"fine", 2}}},
      {"highlighted", {"a", "b"}, 2, 1, false, "", A{A::Answer{"", 1}}},
      {"a note", {"a", "b"}, 0, 0, false, "  word  ", A{A::Note{"word"}}},
      {"nothing", {"a", "b"}, 0, 0, false, " ", std::nullopt},
      {"decided needs a highlight", {"a", "b"}, 2, 0, true, "x", std::nullopt},
      {"decided with a highlight", {"a", "b"}, 2, 2, true, "x", A{A::Answer{"x", 2}}},
      {"words alone", {}, 0, 0, false, " yes ", A{A::Answer{"yes", 0}}},
      {"white space alone", {}, 0, 0, false, " \t ", std::nullopt},
  };
  for (const auto& c : cases) {
    auto m = Yard().ask("a-1", 1).model();
    m.beads["a-1"] = bead("a-1", {bead_ask(1, c.options, c.recommend)});
    if (c.highlight) m.choices[{"a-1", 1}] = c.highlight;
    if (c.decided) m.decided.push_back(decided_ask("a-1", 1, "answered"));
    EXPECT_EQ(m.answer_action("a-1", 1, c.words), c.want) << c.name;
  }
}

TEST(Choices, EnterLeavesSecretsRunsAndSetupsToTheirOwnRoads) {
  auto m = Yard().model();
  EXPECT_EQ(m.answer_action("a-1", 1, "x"), std::nullopt);  // not read
  auto with = [](auto change) {
    auto a = open_ask("a-1", 1);
    auto r = bead_ask(1, {});
    change(a, r);
    auto m = Yard().ask(a).model();
    m.beads["a-1"] = bead("a-1", {r});
    return m.answer_action("a-1", 1, "words");
  };
  EXPECT_TRUE(with([](api::OpenAsk&, api::BeadAsk&) {}));
  EXPECT_FALSE(with([](api::OpenAsk& a, api::BeadAsk&) { a.secret = api::Secret{}; }));
  EXPECT_FALSE(with([](api::OpenAsk&, api::BeadAsk& r) { r.secret = api::Secret{}; }));
  EXPECT_FALSE(with([](api::OpenAsk& a, api::BeadAsk&) { a.run = api::Run{}; }));
  EXPECT_FALSE(with([](api::OpenAsk&, api::BeadAsk& r) { r.run = api::Run{}; }));
  EXPECT_FALSE(with([](api::OpenAsk& a, api::BeadAsk&) { a.setup = api::Setup{}; }));
  EXPECT_FALSE(with([](api::OpenAsk&, api::BeadAsk& r) { r.setup = api::Setup{}; }));
}

TEST(Choices, RequestsStillToBeDecided) {
  auto a = open_ask("a-1", 1);
  a.secret = api::Secret{"src", {"KEY"}, "line"};
  a.run = api::Run{};
  a.setup = api::Setup{};
  struct Case {
    std::string state;
    bool giving, approving;
  };
  const Case cases[] = {
      {"", true, true},
      {"declined", false, false},
      {"taken back", false, false},
      {"put aside", true, true},
      {"answered", true, false},
  };
  for (const auto& c : cases) {
    auto y = Yard().ask(a);
    if (!c.state.empty()) y.decided(decided_ask("a-1", 1, c.state));
    auto m = y.model();
    EXPECT_EQ(m.giving("a-1", 1).has_value(), c.giving) << c.state;
    EXPECT_EQ(m.approving("a-1", 1).has_value(), c.approving) << c.state;
    EXPECT_EQ(m.setup_approving("a-1", 1).has_value(), c.approving) << c.state;
    EXPECT_EQ(m.taken_back("a-1", 1), c.state == "taken back");
  }
  // The open ask decides before a decided entry of the same ask.
  auto d = decided_ask("b-1", 1, "put aside");
  d.secret = api::Secret{};
  auto m = Yard().ask("b-1", 1).decided(d).model();
  EXPECT_EQ(m.secret("b-1", 1), std::nullopt);
  m.open_asks.clear();
  EXPECT_TRUE(m.secret("b-1", 1));
}

TEST(Choices, TogglesAndWhoCannotBeWrittenTo) {
  auto m = Yard().crew("cat").model();
  m.toggle_texts("x-1", 2);
  EXPECT_TRUE(m.texts_shown("x-1", 2));
  m.toggle_texts("x-1", 2);
  EXPECT_FALSE(m.texts_shown("x-1", 2));
  m.toggle_expand("x-1", 2);
  EXPECT_TRUE(m.expanded.contains({"x-1", 2}));
  m.toggle_expand("x-1", 2);
  EXPECT_TRUE(m.expanded.empty());
  EXPECT_EQ(m.unwritable("cat"), std::nullopt);
  EXPECT_EQ(m.unwritable("z@far"), "z@far cannot be written to from here: the link does not expose them");
  EXPECT_EQ(m.unwritable("zed"),
            "zed cannot be written to from here: no member of this yard's crew and no user of it is "
            "called that");
}

// ---- Outcomes ----

Model deciding() {
  auto a = open_ask("a-1", 1, "pick?", "cat");
  a.bead_title = "T";
  a.topic = "topic:x";
  a.secret = api::Secret{"s", {}, ""};
  a.weight = {api::AskWeight{"outside", "why"}};
  auto m = Yard().ask(a).ask("a-1", 2).ask("b-1", 1).decided(decided_ask("z-1", 9, "answered")).model();
  m.beads["a-1"] = bead("a-1", {bead_ask(1, {"first", "second", "third"})});
  m.choices[{"a-1", 1}] = 3;
  m.accounts[{"a-1", 1}] = "acct";
  // The decision on screen is another one, so that the reselection asks for nothing.
  m.beads["b-1"] = bead("b-1");
  m.show(Mode::Decisions, Selected::Decision{"b-1"});
  return m;
}

TEST(Outcomes, AnsweringAnOpenAsk) {
  auto m = deciding();
  auto effects = m.picked("a-1", 1, 2, "  because  ");
  EXPECT_EQ(effects, (Effects{E::Asks{}, E::Bead{"a-1"}}));
  ASSERT_EQ(m.open_asks.size(), 2u);
  EXPECT_EQ(m.open_asks[0].ask, 2u);
  ASSERT_EQ(m.decided.size(), 2u);
  const auto& d = m.decided.front();
  EXPECT_EQ(d.bead, "a-1");
  EXPECT_EQ(d.state, "answered");
  EXPECT_EQ(d.option, 2u);
  EXPECT_EQ(d.option_label, "second");
  EXPECT_EQ(d.words, "because");
  EXPECT_EQ(d.question, "pick?");
  EXPECT_EQ(d.bead_title, "T");
  EXPECT_EQ(d.weight.size(), 1u);
  EXPECT_TRUE(d.secret);
  EXPECT_EQ(d.return_at, "");
  EXPECT_TRUE(m.choices.empty());
  EXPECT_TRUE(m.accounts.empty());
}

TEST(Outcomes, AnAnswerOfWordsAloneHasNoOptionLabel) {
  auto m = deciding();
  m.picked("a-1", 1, 0, "my own words");
  EXPECT_EQ(m.decided.front().option, 0u);
  EXPECT_EQ(m.decided.front().option_label, "");  // not the first option's label
  m.beads["a-1"].asks[0].options[0].label = "You decide";
  m.picked("a-1", 1, 0, "again");
  EXPECT_EQ(m.decided.front().option_label, "");
  m.picked("a-1", 1, 7, "no such option");
  EXPECT_EQ(m.decided.front().option_label, "");
}

TEST(Outcomes, AnsweringADecidedAskChangesItInPlace) {
  auto m = deciding();
  auto& z = m.decided.front();
  z.return_at = "2026-12-27T13:00:00Z";
  z.state = "put aside";
  m.beads["z-1"] = bead("z-1", {bead_ask(9, {"p", "q"})});
  m.choices[{"z-1", 9}] = 2;
  m.picked("z-1", 9, 2, " new ");
  ASSERT_EQ(m.decided.size(), 1u);
  EXPECT_EQ(m.decided[0].state, "answered");
  EXPECT_EQ(m.decided[0].option_label, "q");
  EXPECT_EQ(m.decided[0].words, "new");
  EXPECT_EQ(m.decided[0].return_at, "");
  EXPECT_EQ(m.open_asks.size(), 3u);
  EXPECT_FALSE(m.choices.contains({"z-1", 9}));
}

TEST(Outcomes, ApprovingARun) {
  auto m = deciding();
  m.open_asks[0].run = api::Run{};
  m.open_asks[0].setup = api::Setup{};
  m.approved("a-1", 1, api::Approved{{"pack", "apply", "x"}, "ran fine"});
  const auto& d = m.decided.front();
  EXPECT_FALSE(d.secret);
  EXPECT_FALSE(d.setup);
  EXPECT_TRUE(d.run);
  ASSERT_TRUE(d.ran);
  EXPECT_EQ(d.ran->argv, (std::vector<std::string>{"pack", "apply", "x"}));
  EXPECT_EQ(d.ran->result, "ran fine");
  EXPECT_FALSE(d.ran->failed);
  EXPECT_EQ(m.choices.size(), 1u);  // an approval leaves the marks
}

TEST(Outcomes, ApprovingASetupTakesThePresetsNumber) {
  struct Case {
    std::string preset;
    std::uint64_t sent, want;
  };
  const Case cases[] = {{"second", 1, 2}, {"first", 2, 1}, {"none such", 2, 2}};
  for (const auto& c : cases) {
    auto m = deciding();
    m.open_asks[0].setup = api::Setup{};
    m.open_asks[0].setup->presets = {api::SetupPreset{"first", {}}, api::SetupPreset{"second", {}}};
    api::SetupApproved answer;
    answer.pack = "mail";
    answer.preset = c.preset;
    answer.given = {"TOKEN"};
    answer.result = "approved, to be carried out";
    m.setup_approved("a-1", 1, c.sent, answer);
    const auto& d = m.decided.front();
    EXPECT_EQ(d.option, c.want) << c.preset;
    EXPECT_EQ(d.option_label, c.preset);
    EXPECT_EQ(d.given, (std::vector<std::string>{"TOKEN"}));
    ASSERT_TRUE(d.ran);
    EXPECT_EQ(d.ran->argv, (std::vector<std::string>{"setup", "mail"}));
    EXPECT_TRUE(m.choices.empty());
  }
}

TEST(Outcomes, DecliningNeedsWordsUnlessASecretIsWanted) {
  auto m = deciding();
  EXPECT_TRUE(m.declined("a-1", 2, "   ").empty());  // no secret, no words
  EXPECT_EQ(m.open_asks.size(), 3u);
  EXPECT_EQ(m.declined("a-1", 1, " "), (Effects{E::Asks{}, E::Bead{"a-1"}}));
  EXPECT_EQ(m.decided.front().state, "declined");
  EXPECT_EQ(m.decided.front().words, "");
  m.declined("a-1", 2, " no thanks ");
  EXPECT_EQ(m.decided.front().words, "no thanks");
  EXPECT_TRUE(m.declined("z-1", 9, "x").empty());  // already decided: no open ask to take
}

TEST(Outcomes, PuttingAsideAndTheReturnTime) {
  auto m = deciding();
  m.deferred("a-1", 1);
  EXPECT_EQ(m.decided.front().state, "put aside");
  EXPECT_EQ(m.decided.front().return_at, "");
  EXPECT_EQ(m.next_return(std::nullopt), std::nullopt);  // no time until a read brings it
  EXPECT_TRUE(m.choices.empty());
  auto t = noon();
  auto one = decided_ask("p-1", 1, "put aside");
  one.return_at = "2026-12-27T12:01:00Z";
  auto two = decided_ask("p-2", 1, "put aside");
  two.return_at = "2026-12-27T12:02:00Z";
  auto answered = decided_ask("p-3", 1, "answered");
  answered.return_at = "2026-12-27T12:00:30Z";
  m.decided = {two, answered, one};
  EXPECT_EQ(m.next_return(t), parse_time("2026-12-27T12:01:00Z"));
  EXPECT_EQ(m.next_return(parse_time("2026-12-27T12:01:00Z")), parse_time("2026-12-27T12:02:00Z"));
  EXPECT_EQ(m.next_return(parse_time("2026-12-27T13:00:00Z")), std::nullopt);
  EXPECT_EQ(m.next_return(std::nullopt), parse_time("2026-12-27T12:01:00Z"));
}

TEST(Outcomes, GivingASecret) {
  auto m = deciding();
  m.open_asks[0].run = api::Run{};
  m.gave("a-1", 1, {"KEY", "OTHER"});
  const auto& d = m.decided.front();
  EXPECT_EQ(d.given, (std::vector<std::string>{"KEY", "OTHER"}));
  EXPECT_TRUE(d.secret);
  EXPECT_FALSE(d.run);
  EXPECT_EQ(m.choices.size(), 1u);
}

TEST(Outcomes, AnAskInNeitherListChangesNothing) {
  auto m = deciding();
  auto before = m.decided.size();
  EXPECT_TRUE(m.picked("q-1", 1, 1, "").empty());
  EXPECT_TRUE(m.approved("q-1", 1, {}).empty());
  EXPECT_TRUE(m.setup_approved("q-1", 1, 1, {}).empty());
  EXPECT_TRUE(m.deferred("q-1", 1).empty());
  EXPECT_TRUE(m.gave("q-1", 1, {}).empty());
  EXPECT_EQ(m.decided.size(), before);
}

TEST(Outcomes, TheReselectionComesBeforeTheTwoReads) {
  auto m = Yard().ask("a-1", 1).ask("b-1", 1).model();
  m.show(Mode::Decisions, S::Decision{"a-1"});
  auto effects = m.picked("a-1", 1, 0, "done");
  EXPECT_EQ(m.selected, Selected(S::Decision{"b-1"}));
  EXPECT_EQ(effects, (Effects{E::Bead{"b-1"}, E::Asks{}, E::Bead{"a-1"}}));
}

TEST(Outcomes, TakenBackLines) {
  struct Case {
    std::string by, words, want;
  };
  const Case cases[] = {
      {"cat", "no \x1bneed", "taken back by cat: no need"},
      {"cat", "", "taken back by cat"},
      {"", "words", "words"},
      {"", "", "taken back"},
  };
  for (const auto& c : cases) {
    auto d = decided_ask("a-1", 1, "taken back");
    d.by = c.by;
    d.words = c.words;
    EXPECT_EQ(taken_back(d), c.want);
  }
}

}  // namespace
}  // namespace model

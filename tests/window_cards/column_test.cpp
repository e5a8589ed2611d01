// The decisions column: its heading and topics, the decided history with its filter, chips,
// days and folds, the yard's own rows, and what each of their clicks does.
#include "input/keys.h"
#include "window/list/kept.h"
#include "window_cards/cards.h"

namespace window::test {
namespace {

using S = model::Selected;

TEST_F(Cards, TheHeadingCountsBeadsAndATopicHeadsOnlyTwoAsksOrMore) {
  give({});
  EXPECT_EQ(text("rows").substr(0, 22), "Decisions|none waiting");
  give({open_ask("cw-1", 1, "one?", "topic:build")});
  EXPECT_EQ(text("rows").substr(0, 19), "Decisions|1 waiting");
  EXPECT_FALSE(has("build|"));
  give({open_ask("cw-1", 1, "one?", "topic:build"), open_ask("cw-2", 1, "two?", "topic:build")});
  EXPECT_EQ(text("rows").substr(0, 25), "Decisions|2 waiting|build");
  give({open_ask("cw-3", 1, "a?"), open_ask("cw-3", 2, "b?"), open_ask("cw-3", 3, "c?")});
  EXPECT_EQ(text("rows").rfind("Decisions|1 waiting|Everything else", 0), 0u) << text("rows");
  const std::string row = text("decision cw-3");
  EXPECT_NE(row.find("a?"), std::string::npos) << row;
  EXPECT_NE(row.find("c?"), std::string::npos) << row;
}

TEST_F(Cards, TheDecidedHistoryOpensFiltersAndCountsWhatTheFilterLeaves) {
  give({open_ask("cw-1", 1, "one?")});
  EXPECT_FALSE(drawn("decided"));
  give({}, {}, {decided_ask("cw-2", 1, "deploy it?", "answered", 1), decided_ask("cw-3", 1, "words?", "declined")});
  EXPECT_EQ(text("decided"), "▸ Decided|2 decided");
  EXPECT_FALSE(drawn("decided filter"));
  ASSERT_TRUE(click("decided"));
  EXPECT_TRUE(st().shown_yard().model->show_decided);
  EXPECT_EQ(text("decided"), "▾ Decided|2 decided");
  EXPECT_TRUE(drawn("decided filter"));
  EXPECT_EQ(text("decided chip all"), "All 2");
  with([](Cabwright& c, Cabwright::Cx&) { c.shown_yard().model->set_decided_filter("zzz"); });
  EXPECT_TRUE(has("Nothing decided matches."));
  EXPECT_EQ(text("decided chip all"), "All 0");
  EXPECT_EQ(text("decided"), "▾ Decided|2 decided");
  with([](Cabwright& c, Cabwright::Cx&) { c.shown_yard().model->set_decided_filter("declined"); });
  EXPECT_EQ(text("decided chip all"), "All 1");
  EXPECT_TRUE(drawn("decided cw-3 1"));
  EXPECT_FALSE(drawn("decided cw-2 1"));
  // A chip never toggles, and changes no count.
  ASSERT_TRUE(click("decided chip words"));
  ASSERT_TRUE(click("decided chip words"));
  EXPECT_EQ(st().shown_yard().model->decided_chip, model::DecidedChip(model::DecidedClass::Words));
  EXPECT_EQ(text("decided chip all"), "All 1");
  ASSERT_TRUE(click("decided chip all"));
  EXPECT_EQ(st().shown_yard().model->decided_chip, model::DecidedChip());
}

TEST_F(Cards, AFoldOpensOnClickAndStaysOpenWhileItHoldsTheSelection) {
  std::vector<api::DecidedAsk> run;
  for (std::uint64_t i = 1; i <= 3; ++i) run.push_back(decided_ask("cw-" + std::to_string(i), 1, "ship #1?", "declined"));
  give({}, {}, run);
  ASSERT_TRUE(click("decided"));
  ASSERT_TRUE(drawn("decided fold cw-1 1")) << all();
  EXPECT_NE(text("decided fold cw-1 1").find("×3 ▸"), std::string::npos);
  EXPECT_FALSE(drawn("decided cw-2 1"));
  ASSERT_TRUE(click("decided fold cw-1 1"));
  EXPECT_NE(text("decided fold cw-1 1").find("×3 ▾"), std::string::npos);
  ASSERT_TRUE(click("decided cw-2 1"));
  EXPECT_EQ(st().shown_yard().model->selected, S(S::Decided{"cw-2", 1}));
  ASSERT_TRUE(click("decided fold cw-1 1"));
  EXPECT_TRUE(drawn("decided cw-2 1"));
}

// A history of `n` decided asks, none folding with the one before it.
std::vector<api::DecidedAsk> long_history(std::uint64_t n) {
  std::vector<api::DecidedAsk> out;
  for (std::uint64_t i = 1; i <= n; ++i) {
    out.push_back(decided_ask("cw-" + std::to_string(i), 1, "question " + std::to_string(i) + "?",
                              i % 2 ? "answered" : "declined", 1));
  }
  return out;
}

TEST_F(Cards, TheDecidedRowsAreKeptBetweenFramesAndWorkedOutAgainAfterAChange) {
  give({}, {}, long_history(3));
  ASSERT_TRUE(click("decided"));
  auto rows = [&] {
    std::shared_ptr<const list::DecidedRows> r;
    act([&](Cabwright& c, Cabwright::Cx&) { r = c.decided_rows(*c.shown_yard().model); });
    return r;
  };
  const auto first = rows();
  redraw();
  EXPECT_EQ(rows(), first) << "a frame with no change works nothing out again";
  // A change of the model, through its cycle: the new row is drawn.
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.change(cx, [](model::Model& m) {
      m.decided.push_back(decided_ask("cw-9", 1, "one more?", "declined"));
      return model::Effects{};
    });
  });
  redraw();
  EXPECT_NE(rows(), first);
  EXPECT_TRUE(drawn("decided cw-9 1")) << all();
  // A keystroke in the filter is a change too.
  const auto before = rows();
  driver->window().focus(st().decisions.decided_filter.read().focus);
  driver->type("one more");
  driver->run_until_parked();
  EXPECT_NE(rows(), before);
  EXPECT_TRUE(drawn("decided cw-9 1"));
  EXPECT_FALSE(drawn("decided cw-1 1"));
}

// The filter's line is laid out at the field's width whatever is typed: each keystroke,
// the first that takes the placeholder away among them, is drawn in one frame.
TEST_F(Cards, AKeystrokeInTheDecidedFilterDrawsOneFrame) {
  give({}, {}, long_history(3));
  ASSERT_TRUE(click("decided"));
  driver->window().focus(st().decisions.decided_filter.read().focus);
  driver->run_until_parked();
  for (const char* key : {"q", "u", "e"}) {
    SCOPED_TRACE(key);
    const std::uint64_t before = driver->window().frames();
    driver->press(key);
    EXPECT_EQ(driver->window().frames(), before + 1);
  }
  EXPECT_EQ(st().shown_yard().model->decided_filter, "que");
}

TEST_F(Cards, ALongHistoryBuildsTheRowsInViewAndAFarRowStillSelects) {
  give({}, {}, long_history(3000));
  ASSERT_TRUE(click("decided"));
  ASSERT_TRUE(drawn("decided cw-1 1"));
  EXPECT_FALSE(drawn("decided cw-3000 1")) << "out of view, not built";
  const std::string dump = driver->window().dump();
  std::size_t built = 0;
  for (std::size_t at = dump.find("\"decided cw-"); at != std::string::npos; at = dump.find("\"decided cw-", at + 1)) {
    ++built;
  }
  EXPECT_LT(built, 100u);
  act([](Cabwright& c, Cabwright::Cx&) { c.view.list_scroll.scroll_to_end(); });
  redraw();
  ASSERT_TRUE(drawn("decided cw-3000 1")) << all().substr(0, 400);
  ASSERT_TRUE(click("decided cw-3000 1"));
  EXPECT_EQ(st().shown_yard().model->selected, S(S::Decided{"cw-3000", 1}));
  EXPECT_TRUE(drawn("decided cw-3000 1")) << "the selection keeps its row in view";
}

// The history's rows are found anew for each typed text from what was kept for the history:
// a filter typed and taken away again leaves the rows as they were, and a day's head and a
// fold far down, past every row ever built, still come and open.
TEST_F(Cards, AFilterTypedAndClearedLeavesTheLongHistoryAsItWas) {
  std::vector<api::DecidedAsk> asks = long_history(3000);
  for (std::uint64_t i = 1; i <= 3; ++i) {
    asks.push_back(decided_ask("old-" + std::to_string(i), 1, "ship #" + std::to_string(i) + "?", "declined"));
    asks.back().since = "2026-12-26T10:00:00Z";
  }
  give({}, {}, asks);
  // The line's own keys, backspace among them, as the program's entry installs them.
  input::bind_keys(driver->app());
  ASSERT_TRUE(click("decided"));
  driver->window().focus(st().decisions.decided_filter.read().focus);
  driver->type("question 2999");
  driver->run_until_parked();
  EXPECT_TRUE(drawn("decided cw-2999 1"));
  EXPECT_FALSE(drawn("decided cw-1 1"));
  EXPECT_EQ(text("decided chip all"), "All 1");
  for (int i = 0; i < 13; ++i) driver->press("backspace");
  driver->run_until_parked();
  ASSERT_EQ(st().shown_yard().model->decided_filter, "");
  EXPECT_EQ(text("decided chip all"), "All 3003");
  EXPECT_TRUE(drawn("decided cw-1 1"));
  EXPECT_FALSE(drawn("decided cw-2999 1")) << "out of view, not built";
  act([](Cabwright& c, Cabwright::Cx&) { c.view.list_scroll.scroll_to_end(); });
  redraw();
  EXPECT_TRUE(has("Yesterday"));
  ASSERT_TRUE(drawn("decided fold old-1 1")) << all().substr(0, 400);
  EXPECT_FALSE(drawn("decided old-3 1"));
  ASSERT_TRUE(click("decided fold old-1 1"));
  act([](Cabwright& c, Cabwright::Cx&) { c.view.list_scroll.scroll_to_end(); });
  redraw();
  EXPECT_TRUE(drawn("decided old-3 1"));
  // Typed again, in the line brought back into view: the opened fold stays open among what
  // the filter leaves.
  act([](Cabwright& c, Cabwright::Cx&) { c.view.list_scroll.scroll_to_top(); });
  redraw();
  driver->window().focus(st().decisions.decided_filter.read().focus);
  driver->type("ship");
  driver->run_until_parked();
  ASSERT_EQ(st().shown_yard().model->decided_filter, "ship");
  EXPECT_EQ(text("decided chip all"), "All 3");
  EXPECT_TRUE(drawn("decided old-3 1"));
  EXPECT_FALSE(drawn("decided cw-1 1"));
}

TEST_F(Cards, TheYardsOwnRowsWordWhatTheyHold) {
  with([](Cabwright& c, Cabwright::Cx&) {
    c.shown_yard().model->no_grants = c.shown_yard().model->no_teammates = false;
    c.shown_yard().model->grants = {api::SourceGrant{}, api::SourceGrant{}};
    c.shown_yard().model->grants[0].calls = {"a", "b", "c"};
    c.shown_yard().model->grants[1].calls = {"d"};
  });
  ASSERT_TRUE(st().shown_yard().model->is_operator());
  EXPECT_EQ(text("row grants"), "Grants|4 calls granted");
  EXPECT_EQ(text("row teammates"), "Teammates|no teammates yet");
  with([](Cabwright& c, Cabwright::Cx&) {
    c.shown_yard().model->grants.clear();
    c.shown_yard().model->no_teammates = true;
  });
  EXPECT_EQ(text("row grants"), "Grants|none granted");
  EXPECT_EQ(text("row teammates"), "Teammates|yard too old");
  ASSERT_TRUE(click("row grants"));
  EXPECT_EQ(st().shown_yard().model->selected, S(S::Grants{}));
  with([](Cabwright& c, Cabwright::Cx&) { c.shown_yard().model->operator_ = "someone else"; });
  EXPECT_FALSE(drawn("row grants"));
}

TEST_F(Cards, ABeadNamedWithABlankCannotTakeTheIdOfAFold) {
  std::vector<api::DecidedAsk> d = {decided_ask("fold x", 3, "a?", "declined"), decided_ask("x", 3, "b?", "answered")};
  give({}, {}, d);
  ASSERT_TRUE(click("decided"));
  EXPECT_TRUE(drawn("decided \"fold x\" 3")) << all();
  EXPECT_FALSE(drawn("decided fold x 3"));
  ASSERT_TRUE(click("decided \"fold x\" 3"));
  EXPECT_EQ(st().shown_yard().model->selected, S(S::Decided{"fold x", 3}));
}

TEST_F(Cards, AWaitingRowSelectsItsDecision) {
  give({open_ask("cw-1", 1, "one?"), open_ask("cw-2", 1, "two?")});
  ASSERT_TRUE(click("decision cw-2"));
  EXPECT_EQ(st().shown_yard().model->selected, S(S::Decision{"cw-2"}));
  EXPECT_TRUE(drawn("card cw-2 1"));
}

// The waiting rows are kept between frames: the clock and a change of the model still reach
// them.
TEST_F(Cards, TheWaitingRowsFollowTheClockAndTheModel) {
  give({open_ask("cw-1", 1, "one?")});
  const std::string before = text("decision cw-1");
  EXPECT_NE(before.find("1h"), std::string::npos) << before;
  act([](Cabwright& c, Cabwright::Cx&) {
    c.means.clock = [] { return *model::parse_time("2026-12-27T14:00:00Z"); };
  });
  redraw();
  const std::string later = text("decision cw-1");
  EXPECT_NE(later.find("3h"), std::string::npos) << later;
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.change(cx, [](model::Model& m) {
      m.open_asks.front().question = "one, asked again?";
      return model::Effects{};
    });
  });
  redraw();
  EXPECT_NE(text("decision cw-1").find("one, asked again?"), std::string::npos) << text("decision cw-1");
}

}  // namespace
}  // namespace window::test

// The bead screen in the central pane and in the drawer: before and after its read, a failed
// read, its way back, route, worker, arrival and questions, and where a followed bead opens.
#include <gtest/gtest.h>

#include "window_board/harness.h"

namespace board_test {
namespace {

using S = model::Selected;

TEST_F(Board, ABeadScreenReadsItsBeadAndShowsItWhole) {
  open_board();
  ASSERT_TRUE(driver->click("arrivals departures"));
  ASSERT_TRUE(driver->click("arrival cw-11"));
  ASSERT_TRUE(bead_read("cw-11"));
  EXPECT_EQ(texts("bead head"),
            "departures|Worked one|cw-11 · main|worked by able · review · m1|Screen|backlog|to-do|doing|review|done|"
            "arrives 12:30|· on time|main · ui");
  EXPECT_TRUE(drawn("bead screen cw-11"));
  EXPECT_FALSE(drawn("bead open cw-11"));  // no web view checked
  const std::string body = texts("bead");
  EXPECT_EQ(body.substr(0, body.find("|body")), "2 questions, among your decisions");
  EXPECT_LT(body.find("baker"), body.find("able"));  // notes by their sequence numbers
  // The route marks the bead's stage; the stages before it are filled, those after are not.
  EXPECT_EQ(text_node("doing")->style.text.weight, 600);
  const kit::Node* route = find("bead route");
  ASSERT_TRUE(route);
  ASSERT_EQ(route->children.size(), 9u);
  const auto dot = [&](std::size_t stage) { return route->children[2 * stage].children[0].style.background; };
  EXPECT_EQ(dot(1).hex(), hex(pal().muted));
  EXPECT_EQ(dot(2).hex(), hex(pal().text));
  EXPECT_TRUE(dot(3).transparent());
  // The way back leads to the board.
  ASSERT_TRUE(driver->click("bead back"));
  EXPECT_EQ(st().shown_yard().model->selected, S(S::Arrivals{}));
}

TEST_F(Board, ABeadOffTheFlowsShowsItsStageAndNoRoute) {
  open_board();
  select(S::Line{"main-depot"});
  ASSERT_TRUE(driver->click("elsewhere card cw-30"));
  ASSERT_TRUE(bead_read("cw-30"));
  EXPECT_EQ(texts("bead head"), "main-depot|Somewhere else|cw-30 · parked · main-depot");
  EXPECT_FALSE(drawn("bead route"));
  EXPECT_EQ(texts("bead"), "");  // no questions, no body, no notes
  select(S::Bead{"cw-40"});
  ASSERT_TRUE(bead_read("cw-40"));
  EXPECT_EQ(texts("bead"), "1 question, among your decisions");
}

TEST_F(Board, AWayBackToALineThatLeftTheFlowsLeadsToTheBoard) {
  open_board();
  select(S::Line{"main-depot"});
  select(S::Bead{"cw-30"});
  ASSERT_TRUE(bead_read("cw-30"));
  act([](window::Cabwright& c, window::Cabwright::Cx& cx) {
    c.change(cx, [](model::Model& m) {
      m.flows.depots.erase(m.flows.depots.begin());
      return model::Effects{};
    });
  });
  EXPECT_EQ(texts("bead back"), "panel");
  EXPECT_TRUE(st().shown_yard().model->arrivals_row().selected);
  ASSERT_TRUE(driver->click("bead back"));
  EXPECT_EQ(st().shown_yard().model->selected, S(S::Arrivals{}));
}

TEST_F(Board, AFailedReadShowsItsNoticeUnderTheReadingLineInThePaneAndTheDrawer) {
  open_board({1200, 700});
  select(S::Bead{"cw-99"});
  ASSERT_TRUE(until([](const window::Cabwright& c) { return !c.shown_yard().model->notice.empty(); }));
  EXPECT_EQ(texts("bead screen"), "Reading the bead.|! the bead cw-99 could not be read: no such bead");
  select(S::Arrivals{});
  act([&](window::Cabwright& c, window::Cabwright::Cx& cx) {
    c.notice("", cx);
    c.open_bead("cw-98", win(), cx);
  });
  ASSERT_TRUE(until([](const window::Cabwright& c) { return !c.shown_yard().model->notice.empty(); }));
  EXPECT_EQ(texts("drawer"), "Reading the bead.|! the bead cw-98 could not be read: no such bead");
}

TEST_F(Board, AFollowedBeadOpensInTheDrawerOnlyWhenTheWindowHasRoom) {
  struct Case {
    float width;
    std::uint8_t text;
    bool drawer;
  };
  const Case cases[] = {{974, 14, true}, {973, 14, false}, {1366, 20, true}, {1300, 20, false}};
  open_board();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    act([&](window::Cabwright& w, window::Cabwright::Cx&) {
      w.settings.text = c.text;
      w.drawer_bead.reset();
    });
    driver->resize({c.width, 640});
    select(S::Arrivals{});
    act([&](window::Cabwright& w, window::Cabwright::Cx& cx) { w.open_bead("cw-30", win(), cx); });
    EXPECT_EQ(st().drawer_bead.has_value(), c.drawer);
    EXPECT_EQ(st().shown_yard().model->selected, c.drawer ? S(S::Arrivals{}) : S(S::Bead{"cw-30"}));
  }
  ASSERT_TRUE(bead_read("cw-30"));
}

TEST_F(Board, TheDrawersBeadIsReadAgainAfterAFullRead) {
  open_board({1200, 700});
  act([&](window::Cabwright& w, window::Cabwright::Cx& cx) { w.open_bead("cw-30", win(), cx); });
  ASSERT_TRUE(bead_read("cw-30"));
  EXPECT_EQ(texts("drawer").substr(0, 21), "panel|Somewhere else|");
  const std::size_t reads = yard->bodies("Bead").size();
  act([](window::Cabwright& c, window::Cabwright::Cx& cx) {
    auto state = std::make_unique<model::State>();
    state->who = "ann";
    c.told(session::Update{session::Update::Snapshot{std::move(state)}}, cx);
  });
  ASSERT_TRUE(bead_read("cw-30"));
  EXPECT_EQ(yard->bodies("Bead").size(), reads + 1);
  EXPECT_NE(texts("drawer").find("Somewhere else"), std::string::npos);
}

TEST_F(Board, OpeningTheSameBeadKeepsTheDrawersPlaceAndAnotherGoesToTheTop) {
  std::string notes;
  for (int i = 0; i < 60; ++i) {
    notes += std::string(i ? "," : "") + R"({"seq":)" + std::to_string(i) + R"(,"author":"a","text":"note )" +
             std::to_string(i) + R"("})";
  }
  beads["cw-30"] = R"({"id":"cw-30","title":"long","notes":[)" + notes + "]}";
  open_board({1200, 700});
  act([&](window::Cabwright& w, window::Cabwright::Cx& cx) { w.open_bead("cw-30", win(), cx); });
  ASSERT_TRUE(bead_read("cw-30"));
  ASSERT_TRUE(driver->wheel("bead", {0, -300}));
  driver->run_until_parked();
  const float down = st().view.drawer_scroll.offset().y;
  ASSERT_LT(down, 0);
  act([&](window::Cabwright& w, window::Cabwright::Cx& cx) { w.open_bead("cw-30", win(), cx); });
  EXPECT_EQ(st().view.drawer_scroll.offset().y, down);
  act([&](window::Cabwright& w, window::Cabwright::Cx& cx) { w.open_bead("cw-11", win(), cx); });
  EXPECT_EQ(st().view.drawer_scroll.offset().y, 0);
}

}  // namespace
}  // namespace board_test

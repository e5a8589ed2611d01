// The arrival board's two views, the Panel, a line's flows, the list's timetable and the
// "No line" view, drawn from a small yard served over its socket.
#include <gtest/gtest.h>

#include "window/board/paint.h"
#include "window/list/kept.h"
#include "window_board/harness.h"

namespace board_test {
namespace {

using S = model::Selected;

TEST_F(Board, APanelOfDepotsFirstWithItsSummaryAndFoldedQuietLines) {
  open_board();
  EXPECT_EQ(texts("arrivals top"),
            "arrivals|Panel|Departures|5 in transit · all lines|1 working|·|2 waiting on you|·|1 held");
  EXPECT_EQ(find("arrivals panel")->style.text.weight, 600);
  EXPECT_EQ(color("arrivals departures"), hex(pal().muted));
  // The depot with an error is active; the quiet one is folded away.
  EXPECT_TRUE(drawn("panel name \"broken depot\""));
  EXPECT_NE(texts("panel").find("cannot read shuntr.toml"), std::string::npos);
  EXPECT_EQ(texts("panel quiet"), "▸ Quiet · quiet-depot · nothing in transit");
  EXPECT_FALSE(drawn("panel name quiet-depot"));
  EXPECT_EQ(texts("panel name main-depot main"), "main-depot|main · build|7 backlog");
  // A stage of three shows its first headcode; a lamp only where beads stand.
  EXPECT_TRUE(drawn("panel lamp main-depot main to-do"));
  EXPECT_TRUE(drawn("panel lamp main-depot main doing"));
  EXPECT_FALSE(drawn("panel lamp main-depot main review"));
  EXPECT_EQ(color("panel headcode cw-10"), hex(pal().alarm));  // held by the operator
  EXPECT_EQ(find("panel headcode cw-11")->children.size(), 2u);  // the green dot of a worked bead
  EXPECT_EQ(texts("panel headcode cw-12"), "12");
  EXPECT_EQ(color("panel headcode cw-12"), hex(pal().accent_text));
  EXPECT_NE(texts("panel").find("Elsewhere · 1"), std::string::npos);
  ASSERT_TRUE(drawn("panel headcode cw-30"));
  EXPECT_GT(find("panel headcode cw-30")->children.back().rect.w, 0);  // in a wrapping row too
  // A worked bead's headcode tells by whom, in what and on which model.
  ASSERT_TRUE(driver->hover("panel headcode cw-11"));
  driver->advance(1s);
  ASSERT_TRUE(win().tooltip_shown());
  EXPECT_NE(driver->dump().find("\"able\\nreview · m1\""), std::string::npos);
  ASSERT_TRUE(driver->click("panel quiet"));
  EXPECT_EQ(texts("panel quiet"), "▾ Quiet · quiet-depot · nothing in transit");
  EXPECT_TRUE(drawn("panel name quiet-depot"));
  EXPECT_TRUE(st().shown_yard().model->show_quiet);
  // The unassigned card leads to the "No line" row.
  ASSERT_TRUE(driver->click("panel noline name"));
  EXPECT_EQ(st().shown_yard().model->selected, S(S::NoLine{}));
}

// The summary's figures and the Panel's items are kept between frames and follow the next
// change of the flows: a bead set to work is counted and a depot gone quiet folds away.
TEST_F(Board, ThePanelsSummaryAndCardsFollowAChangeOfTheFlows) {
  open_board();
  const std::string before = texts("arrivals top");
  win().request_redraw();
  EXPECT_EQ(texts("arrivals top"), before);
  act([](window::Cabwright& c, window::Cabwright::Cx& cx) {
    c.change(cx, [](model::Model& m) {
      for (api::FlowDepot& d : m.flows.depots) {
        if (d.name != "main-depot") continue;
        for (api::Flow& f : d.flows)
          for (api::FlowStage& st : f.stages)
            for (api::FlowBead& b : st.beads) b.working = true;
      }
      for (api::FlowDepot& d : m.flows.depots) {
        if (d.name == "broken depot") d.error.clear();
      }
      return model::Effects{};
    });
  });
  EXPECT_NE(texts("arrivals top"), before);
  EXPECT_EQ(texts("arrivals top").find("|1 working|"), std::string::npos) << texts("arrivals top");
  EXPECT_FALSE(drawn("panel name \"broken depot\"")) << "quiet now, under the fold";
  EXPECT_EQ(texts("panel quiet"), "▸ Quiet · quiet-depot, broken depot · nothing in transit");
}

// Sixty depots in transit, one bead each, and a quiet one.
std::string many_depots() {
  std::string depots;
  for (int i = 0; i < 60; ++i) {
    const std::string n = std::to_string(i);
    depots += R"({"name":"depot-)" + n + R"(","travelling":1,"flows":[{"name":"f)" + n +
              R"(","stages":[{"stage":"doing","beads":[{"bead":"cw-)" + n + R"(","title":"One"}]}]}]},)";
  }
  return R"({"travelling":60,"depots":[)" + depots + R"({"name":"still","travelling":0}],"unassigned":[]})";
}

TEST_F(Board, APanelOfManyDepotsBuildsTheCardsInViewAndScrollsToTheOthers) {
  yard->result("Flows", many_depots());
  open_board();
  ASSERT_TRUE(drawn("panel name depot-0 f0"));
  EXPECT_FALSE(drawn("panel name depot-59 f59")) << "out of view, not built";
  EXPECT_FALSE(drawn("panel quiet"));
  // Each card stands below the one before it, apart by the column's gap.
  const kit::Rect first = find("panel name depot-0 f0")->rect, second = find("panel name depot-1 f1")->rect;
  EXPECT_GT(second.y, first.y + first.h);
  // To the end: the last cards and the quiet fold, which still opens.
  act([](window::Cabwright& c, window::Cabwright::Cx&) { c.view.board_scroll.scroll_to_end(); });
  win().request_redraw();
  ASSERT_TRUE(drawn("panel quiet"));
  EXPECT_TRUE(drawn("panel name depot-59 f59"));
  EXPECT_FALSE(drawn("panel name depot-0 f0"));
  ASSERT_TRUE(driver->click("panel quiet"));
  act([](window::Cabwright& c, window::Cabwright::Cx&) { c.view.board_scroll.scroll_to_end(); });
  win().request_redraw();
  EXPECT_EQ(texts("panel quiet"), "▾ Quiet · still · nothing in transit");
  EXPECT_TRUE(drawn("panel name still"));
  // A card scrolled to selects its line as any other.
  ASSERT_TRUE(driver->click("panel name depot-59 f59"));
  EXPECT_EQ(st().shown_yard().model->selected, S(S::Line{"depot-59"}));
}

// The timetable's own list of sixty lines: the rows in view are built, worked out once per
// change and kept across a frame with nothing changed; a row far down takes its click.
TEST_F(Board, TheTimetablesLinesAreBuiltInViewKeptAcrossFramesAndTakeAClickFarDown) {
  yard->result("Flows", many_depots());
  open_board();
  ASSERT_TRUE(drawn("row depot-0"));
  EXPECT_FALSE(drawn("row depot-59")) << "out of view, not built";
  EXPECT_FALSE(drawn("quiet"));
  // Asked again with the count unmoved, the kept rows answer without working them out.
  auto worked_out = [&] {
    bool worked = false;
    act([&](window::Cabwright& c, window::Cabwright::Cx&) {
      (void)window::list::kept(c.kept).timetable.get(c.model_changes, 0, [&] {
        worked = true;
        return window::list::TimetableRows(*c.shown_yard().model);
      });
    });
    return worked;
  };
  win().request_redraw();
  ASSERT_TRUE(drawn("row depot-0"));
  EXPECT_FALSE(worked_out()) << "kept across a frame with nothing changed";
  // To the end: the last lines and the fold, which opens.
  act([](window::Cabwright& c, window::Cabwright::Cx&) { c.view.list_scroll.scroll_to_end(); });
  win().request_redraw();
  ASSERT_TRUE(drawn("row depot-59"));
  EXPECT_FALSE(drawn("row depot-0"));
  ASSERT_TRUE(driver->click("row depot-58"));
  EXPECT_EQ(st().shown_yard().model->selected, S(S::Line{"depot-58"}));
  EXPECT_EQ(find("row depot-58")->style.background, theme::Palette::light().selected)
      << "the rows are worked out anew after the change";
  ASSERT_TRUE(driver->click("quiet"));
  act([](window::Cabwright& c, window::Cabwright::Cx&) { c.view.list_scroll.scroll_to_end(); });
  win().request_redraw();
  EXPECT_EQ(texts("quiet"), "▾ Quiet · 1");
  EXPECT_TRUE(drawn("row still"));
}

TEST_F(Board, DeparturesListEveryRowInTheYardsOrder) {
  open_board();
  ASSERT_TRUE(driver->click("arrivals departures"));
  EXPECT_TRUE(st().shown_yard().model->departures);
  EXPECT_EQ(texts("waits banner"), "2 wait on you");
  EXPECT_EQ(texts("arrival cw-11", 0), "12:30|Worked one|11|2|main|on time|Screen");
  EXPECT_TRUE(drawn("arrival cw-11") && find("arrival cw-11", 1));
  EXPECT_EQ(texts("arrival cw-10"), "|Held one|10|3|no line|held by you");
  EXPECT_EQ(hex(pal().muted), text_node("—")->style.text.color->hex());
  EXPECT_EQ(text_node("held by you")->style.text.color->hex(), hex(pal().alarm));
  EXPECT_EQ(text_node("waits for you")->style.text.color->hex(), hex(pal().accent_text));
  EXPECT_TRUE(drawn("arrival screen cw-11"));
  EXPECT_FALSE(drawn("arrival screen cw-12"));
  EXPECT_NE(texts("arrivals").find("4 of 5 shown"), std::string::npos);
  // The view lasts while the yard is left and comes back; the banner leads to the decisions.
  ASSERT_TRUE(driver->click("arrival cw-12"));
  EXPECT_EQ(st().shown_yard().model->selected, S(S::Bead{"cw-12"}));
  select(S::Arrivals{});
  ASSERT_TRUE(driver->click("waits banner"));
  EXPECT_EQ(st().shown_yard().model->mode, model::Mode::Decisions);
}

// The banner's count is kept between frames and follows a change of what waits.
TEST_F(Board, TheDeparturesBannerFollowsAChangeOfWhatWaits) {
  open_board();
  ASSERT_TRUE(driver->click("arrivals departures"));
  win().request_redraw();
  EXPECT_EQ(texts("waits banner"), "2 wait on you");
  act([](window::Cabwright& c, window::Cabwright::Cx& cx) {
    c.change(cx, [](model::Model& m) {
      m.open_asks.clear();
      for (api::Arrival& a : m.arrivals) a.remark.clear();
      for (api::FlowDepot& d : m.flows.depots) {
        for (api::Flow& f : d.flows)
          for (api::FlowStage& st : f.stages)
            for (api::FlowBead& b : st.beads) b.remark.clear();
        for (api::FlowBead& b : d.elsewhere) b.remark.clear();
      }
      for (api::FlowBead& b : m.flows.unassigned) b.remark.clear();
      return model::Effects{};
    });
  });
  EXPECT_FALSE(drawn("waits banner"));
}

TEST_F(Board, ClickingTheCurrentWordRunsOneCycleAndChangesNothing) {
  open_board();
  const std::string before = texts("arrivals board");
  ASSERT_TRUE(driver->click("arrivals panel"));
  EXPECT_FALSE(st().shown_yard().model->departures);
  EXPECT_EQ(texts("arrivals board"), before);
}

TEST_F(Board, LeavingAYardKeepsItsBoardsViewsInItsPlace) {
  open_board();
  ASSERT_TRUE(driver->click("arrivals departures"));
  act([](window::Cabwright& c, window::Cabwright::Cx& cx) { c.leave_yard(c.yard_name, true, cx); });
  const model::ViewFlags flags = st().open_yards.at("this machine").place.value().flags;
  EXPECT_TRUE(flags.departures);
  EXPECT_FALSE(flags.show_quiet);
}

TEST_F(Board, AFullReadReturnsTheBoardToThePanelAndFoldsTheQuietLines) {
  open_board();
  ASSERT_TRUE(driver->click("arrivals departures"));
  ASSERT_TRUE(driver->click("quiet"));
  act([](window::Cabwright& c, window::Cabwright::Cx& cx) {
    auto state = std::make_unique<model::State>();
    state->who = "ann";
    c.told(session::Update{session::Update::Snapshot{std::move(state)}}, cx);
  });
  EXPECT_FALSE(st().shown_yard().model->departures);
  EXPECT_FALSE(st().shown_yard().model->show_quiet);
}

TEST_F(Board, EmptyBoards) {
  yard->result("Arrivals", R"({"rows":[]})");
  yard->result("Flows", R"({"travelling":2,"depots":[{"name":"quiet","travelling":0}],"unassigned":[]})");
  open_board();
  // Every depot quiet: only the quiet row.
  EXPECT_EQ(texts("panel"), "▸ Quiet · quiet · nothing in transit");
  EXPECT_EQ(texts("arrivals top"), "arrivals|Panel|Departures|2 in transit · all lines");
  ASSERT_TRUE(driver->click("arrivals departures"));
  EXPECT_EQ(texts("arrivals"), "None in transit.|0 of 2 shown");
}

TEST_F(Board, AYardProgramWithoutTheBoardSaysSo) {
  yard->refuse("Arrivals", "bad", "no such method: Arrivals");
  yard->refuse("Flows", "bad", "no such method: Flows");
  open_board({960, 640}, false);
  const std::string older =
      "this yard's shuntr is older than the Lines view (it needs shuntr from 16 Oct 2026 or later)";
  EXPECT_EQ(texts("panel"), older);
  ASSERT_TRUE(driver->click("arrivals departures"));
  EXPECT_EQ(texts("arrivals"), older);
  EXPECT_FALSE(drawn("notice line"));
}

TEST_F(Board, AFailedReadKeepsTheRowsAndShowsItsNoticeAtTheFoot) {
  open_board();
  act([](window::Cabwright& c, window::Cabwright::Cx& cx) { c.notice("the arrivals could not be read: gone", cx); });
  EXPECT_EQ(texts("notice line"), "! the arrivals could not be read: gone");
  EXPECT_TRUE(drawn("panel name main-depot main"));
}

TEST_F(Board, ALineDrawsItsFlowsWithBacklogLandingsAndElsewhereCards) {
  open_board({1400, 700});
  select(S::Line{"main-depot"});
  EXPECT_EQ(texts("column main backlog lamp"), "<none>");
  const std::string backlog = texts("columns main");
  EXPECT_NE(backlog.find("crew|7 waiting|Back 1|Back 2|Back 3|Back 4|Back 5|Back 6|+1 more"), std::string::npos);
  EXPECT_FALSE(drawn("backlog title bk-7"));
  EXPECT_TRUE(drawn("column main to-do lamp"));
  EXPECT_TRUE(drawn("column main doing lamp"));
  EXPECT_FALSE(drawn("column main review lamp"));  // a fault without beads stays dark
  // The card keeps the worker as sent, its age at the stage and the seat it waits for.
  EXPECT_EQ(texts("card cw-11"), "11|Worked one|worked by drovr able · 2 h at doing|");
  EXPECT_EQ(texts("card cw-12"), "12|Waiting one|1 min at doing||waits for you");
  EXPECT_EQ(texts("card cw-10"), "10|Held one||held by you");
  // A terminal stage without beads shows its landings instead of "nothing here".
  EXPECT_EQ(texts("landing cw-20"), "Landed one|20 · landed 1h");
  const std::string columns = texts("columns main");
  EXPECT_NE(columns.find("people · waiting on a person|nothing here"), std::string::npos);
  EXPECT_EQ(columns.find("terminal|nothing here"), std::string::npos);
  EXPECT_EQ(texts("elsewhere card cw-30"), "30|Somewhere else|");
  ASSERT_TRUE(driver->click("landing cw-20"));
  EXPECT_EQ(st().shown_yard().model->selected, S(S::Bead{"cw-20"}));
}

// A line of six columns of 100 cards each, wider than the pane, and 50 elsewhere: only the bands in view are
// built, the bands of the flow scroll sideways together, and a card far down takes its click.
TEST_F(Board, ALongLineBuildsTheBandsInViewAndAFarCardTakesItsClick) {
  std::string stages;
  for (int s = 0; s < 6; ++s) {
    std::string beads;
    for (int b = 0; b < 100; ++b) {
      beads += std::string(b ? "," : "") + R"({"bead":"b-)" + std::to_string(s) + "-" + std::to_string(b) +
               R"(","title":"Bead"})";
    }
    stages += std::string(s ? "," : "") + R"({"stage":"s)" + std::to_string(s) + R"(","beads":[)" + beads + "]}";
  }
  std::string elsewhere;
  for (int e = 0; e < 50; ++e) elsewhere += std::string(e ? "," : "") + R"({"bead":"e-)" + std::to_string(e) + R"("})";
  yard->result("Flows", R"({"travelling":550,"depots":[{"name":"big","travelling":550,"flows":[{"name":"f","stages":[)" +
                            stages + R"(]}],"elsewhere":[)" + elsewhere + "]}]}");
  open_board();
  select(S::Line{"big"});
  auto cards = [&] {
    const std::string tree = driver->dump();
    std::size_t n = 0;
    for (std::size_t at = tree.find("#\"card "); at != std::string::npos; at = tree.find("#\"card ", at + 1)) ++n;
    return n;
  };
  ASSERT_TRUE(drawn("card b-0-0"));
  EXPECT_FALSE(drawn("card b-0-99"));
  EXPECT_LT(cards(), 60u) << "only the bands in view";
  // A band's columns stand side by side; the next band's cards under them.
  const kit::Rect a = find("card b-0-0")->rect, b = find("card b-1-0")->rect, next = find("card b-0-4")->rect;
  EXPECT_EQ(a.y, b.y);
  EXPECT_GT(b.x, a.right());
  EXPECT_GT(next.y, a.bottom());
  EXPECT_EQ(next.x, a.x);
  // Sideways, every band moves together.
  act([](window::Cabwright& c, window::Cabwright::Cx&) {
    window::list::kept(c.kept).line.columns["f"].set_offset({-40, 0});
  });
  win().request_redraw();
  EXPECT_FLOAT_EQ(find("card b-0-0")->rect.x, a.x - 40);
  EXPECT_FLOAT_EQ(find("card b-0-4")->rect.x, a.x - 40);
  // Far down: the band of the 90th cards, then the end with the elsewhere cards.
  act([](window::Cabwright& c, window::Cabwright::Cx&) { window::list::kept(c.kept).line.rows.scroll_to_item(90 / 4); });
  win().request_redraw();
  ASSERT_TRUE(drawn("card b-2-90"));
  EXPECT_FALSE(drawn("card b-0-0"));
  act([](window::Cabwright& c, window::Cabwright::Cx&) { window::list::kept(c.kept).line.rows.scroll_to_end(); });
  win().request_redraw();
  ASSERT_TRUE(drawn("elsewhere card e-49"));
  EXPECT_LT(cards(), 60u);
  ASSERT_TRUE(driver->click("elsewhere card e-49"));
  EXPECT_EQ(st().shown_yard().model->selected, S(S::Bead{"e-49"}));
}

TEST_F(Board, BeadsWaitingForASeat) {
  yard->result("Flows", R"({"travelling":2,"depots":[{"name":"d","travelling":2,"flows":[{"name":"f","stages":[
      {"stage":"s","limit":1,"taken":1,"beads":[{"bead":"a-1","title":"seatless"},{"bead":"a-2","title":"worked","working":true}]}]}]}]})");
  open_board();
  select(S::Line{"d"});
  EXPECT_EQ(texts("card a-1"), "1|seatless|waits for a seat|");
  EXPECT_EQ(texts("card a-2"), "2|worked|");
}

TEST_F(Board, TheListsTimetableFollowsTheFlowsAndTheWayBack) {
  open_board();
  EXPECT_EQ(texts("rows"), "Timetable|5 in transit|arrivals|5 in transit|main-depot|5 in transit|No line|1 in "
                                "transit|▸ Quiet · 2");
  ASSERT_TRUE(driver->click("quiet"));
  EXPECT_EQ(texts("rows"), "Timetable|5 in transit|arrivals|5 in transit|main-depot|5 in transit|No line|1 in "
                                "transit|▾ Quiet · 2|quiet-depot|nothing in transit|broken depot|nothing in transit");
  // A bead opened from a line marks that line's row while it shows.
  select(S::Line{"main-depot"});
  ASSERT_TRUE(driver->click("card cw-11"));
  EXPECT_EQ(st().shown_yard().model->selected, S(S::Bead{"cw-11"}));
  std::vector<model::Row> rows = st().shown_yard().model->active_line_rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].selected);
  EXPECT_FALSE(st().shown_yard().model->arrivals_row().selected);
}

TEST_F(Board, TheNoLineViewListsTheUnassignedBeads) {
  open_board();
  select(S::NoLine{});
  EXPECT_EQ(texts("no line view"), "No line|1 in transit|—|Loose one|cw-40|· waits for ann");
  EXPECT_EQ(text_node("—")->style.text.color->hex(), hex(pal().muted));
  EXPECT_EQ(text_node("· waits for ann")->style.text.color->hex(), hex(pal().accent_text));
  ASSERT_TRUE(driver->click("no line bead cw-40"));
  EXPECT_EQ(st().shown_yard().model->selected, S(S::Bead{"cw-40"}));
  ASSERT_TRUE(bead_read("cw-40"));
  EXPECT_EQ(texts("bead back"), "no line");
}

TEST_F(Board, YardTextIsFilteredAndNamesWithBlanksMakeDistinctIds) {
  yard->result("Flows", R"({"travelling":2,"depots":[
      {"name":"a b","travelling":1,"flows":[{"name":"c","stages":[{"stage":"s","beads":[{"bead":"x-1","title":"t\u0007one"}]}]}]},
      {"name":"a","travelling":1,"flows":[{"name":"b c","stages":[{"stage":"s","beads":[{"bead":"x-2","title":"two"}]}]}]}]})");
  open_board();
  EXPECT_TRUE(drawn("panel name \"a b\" c"));
  EXPECT_TRUE(drawn("panel name a \"b c\""));
  select(S::Line{"a b"});
  EXPECT_EQ(texts("card x-1"), "1|tone|");
}

}  // namespace
}  // namespace board_test

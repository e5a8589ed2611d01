// The timetable's word forms and colours, pure.
#include <gtest/gtest.h>

#include "window/panel/panel.h"
#include "window/words/timetable_words.h"
#include "window_board/flows.h"

namespace {

using namespace window::words;
using board_test::bead;
using board_test::stage;

const theme::Palette& P = theme::Palette::light();

TEST(Words, RemarkAndHeadcodeColours) {
  struct Case {
    const char* remark;
    const char* tone;
    const char* held_by;
    const char* user;
    theme::Color remark_colour;
    theme::Color headcode;
  };
  const Case cases[] = {
      {"held by ann", "", "ann", "ann", P.alarm, P.alarm},
      {"held by bob", "red", "bob", "ann", P.muted, P.text},
      {"held", "", "", "", P.muted, P.text},  // no yard shown: nobody's bead is the operator's
      {"held", "", "ann", "ann", P.alarm, P.alarm},
      {"late", "red", "", "ann", P.alarm, P.alarm},
      {"late", "Red", "", "ann", P.muted, P.text},
      {"waits for bob, ann", "", "", "ann", P.accent_text, P.accent_text},
      {"waits for ann", "", "", "", P.muted, P.text},
      {"on time", "", "", "ann", P.muted, P.text},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(remark_color(c.remark, c.tone, c.held_by, c.user, P), c.remark_colour) << c.remark << "/" << c.user;
    EXPECT_EQ(headcode_color(false, c.remark, c.tone, c.held_by, c.user, P), c.headcode) << c.remark;
    EXPECT_EQ(headcode_color(true, c.remark, c.tone, c.held_by, c.user, P), P.text) << c.remark;
  }
}

TEST(Words, WorkerAndWorking) {
  EXPECT_FALSE(worker_words(bead("b")));
  api::FlowBead b = bead("b");
  b.worker = "drovr able";
  EXPECT_EQ(worker_words(b)->tip, "able");
  EXPECT_EQ(worker_words(b)->line, "worked by able");
  b.group = "crew";
  b.model = "m1";
  EXPECT_EQ(worker_words(b)->tip, "able\ncrew · m1");
  EXPECT_EQ(worker_words(b)->line, "worked by able · crew · m1");
  b.worker = "drovrable";
  EXPECT_EQ(worker_words(b)->line, "worked by drovra · crew · m1") << "six bytes of the name";

  EXPECT_EQ(working_words(3, {{"code", 3}}), "3 working");
  EXPECT_EQ(working_words(5, {{"code", 3}, {"review", 2}}), "5 working: 3 code, 2 review");
  EXPECT_FALSE(working_tip({}));
  EXPECT_EQ(working_tip({{2, 1, "crew"}, {std::nullopt, std::nullopt, "night"}}), "crew · 1 of 2 seats\nnight");
}

TEST(Words, CountsWayBackAndSubLine) {
  EXPECT_EQ(plural(0, "none waiting", "waiting", "waiting"), "none waiting");
  EXPECT_EQ(plural(1, "", "question", "questions"), "1 question");
  EXPECT_EQ(plural(7, "", "question", "questions"), "7 questions");
  using S = model::Selected;
  EXPECT_EQ(bead_back_name(S::Arrivals{}, true), "departures");
  EXPECT_EQ(bead_back_name(S::Arrivals{}, false), "panel");
  EXPECT_EQ(bead_back_name(S::Line{"main"}, true), "main");
  EXPECT_EQ(bead_back_name(S::NoLine{}, false), "no line");
  EXPECT_EQ(bead_back_name(S::Yard{}, false), "arrivals");
  model::ArrivalDetail d;
  d.id = "cw-1";
  d.stage = "doing";
  d.line = "main";
  EXPECT_EQ(bead_sub(d, false), "cw-1 · doing · main");
  EXPECT_EQ(bead_sub(d, true), "cw-1 · main");
  d.line.clear();
  d.stage.clear();
  EXPECT_EQ(bead_sub(d, false), "cw-1");
}

TEST(Words, StagesAndColumns) {
  api::FlowStage s = stage("build", {});
  EXPECT_EQ(stage_group_words(s), "no route matches");
  s.group = "crew";
  s.limit = 2;
  s.taken = 2;
  EXPECT_EQ(stage_group_words(s), "crew · 2 of 2 seats");
  EXPECT_TRUE(window::words::waits_for_seat(bead("b"), s));
  EXPECT_FALSE(window::words::waits_for_seat(bead("b", "", "waits for ann"), s));
  EXPECT_TRUE(lamp_dot("turn", "x", P));
  EXPECT_TRUE(lamp_dot("fault", "x", P));
  EXPECT_FALSE(lamp_dot("none", "x", P));

  std::vector<api::FlowDepot> depots(2);
  EXPECT_EQ(window::panel::panel_columns(depots), 1u);
  depots[1].flows.push_back(api::Flow{.stages = {stage("backlog", {}), stage("a", {}), stage("b", {})}});
  depots[0].flows.push_back(api::Flow{.stages = {stage("a", {})}});
  EXPECT_EQ(window::panel::panel_columns(depots), 2u);

}

}  // namespace

// The furniture's handlers: the title strip's press, drag and double click, the chip and
// the menu button, the keys overlay's toggles, the rail's hover, and the tooltips.
#include "window_frame/frame.h"

#include "window/frame/frame.h"

namespace window::test {
namespace {

using titlebar::Gesture;

struct Step {
  enum Kind { Down, Move, Up } kind;
  kit::Point at;
  kit::MouseButton button = kit::MouseButton::Left;
  int clicks = 1;
  // For a move: the button held, if any.
  bool held = true;
};

TEST_F(Frame, AStripPressDragsOnlyPastThreePointsAndOnlyInTheTopThirtyTwo) {
  open_frame();
  const float x = win().size().w - 40;
  using S = Step;
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<Gesture> gestures;
  };
  const std::vector<Case> cases = {
      {"a move of exactly 3 points", {{S::Down, {x, 31.9f}}, {S::Move, {x + 3.0f, 31.9f}}}, {}},
      {"a move of 3.01 points, then more",
       {{S::Down, {x, 31.9f}}, {S::Move, {x + 3.01f, 31.9f}}, {S::Move, {x + 9, 31.9f}}},
       {Gesture::drag}},
      {"a diagonal past 3 points", {{S::Down, {x, 10}}, {S::Move, {x + 2.2f, 12.2f}}}, {Gesture::drag}},
      {"a press at 32.0", {{S::Down, {x, 32.0f}}, {S::Move, {x + 20, 32.0f}}}, {}},
      {"a double click", {{S::Down, {x, 10}, kit::MouseButton::Left, 2}, {S::Move, {x + 20, 10}}},
       {Gesture::double_click}},
      {"a double click below the strip", {{S::Down, {x, 40}, kit::MouseButton::Left, 2}}, {}},
      {"a triple click", {{S::Down, {x, 10}, kit::MouseButton::Left, 3}, {S::Move, {x + 20, 10}}}, {}},
      {"a right press", {{S::Down, {x, 10}, kit::MouseButton::Right}, {S::Move, {x + 20, 10}}}, {}},
      {"released, then moved", {{S::Down, {x, 10}}, {S::Up, {x, 10}}, {S::Move, {x + 20, 10}}}, {}},
      {"released outside, then a bare move",
       {{S::Down, {x, 10}}, {S::Move, {x + 1, 10}, kit::MouseButton::Left, 1, false}, {S::Move, {x + 20, 10}}},
       {}},
  };
  for (const auto& k : cases) {
    gestures.clear();
    for (const Step& s : k.steps) {
      switch (s.kind) {
        case Step::Down: win().mouse_down({s.button, s.at, {}, s.clicks}); break;
        case Step::Up: win().mouse_up({s.button, s.at, {}, s.clicks}); break;
        case Step::Move:
          win().mouse_move({s.at, s.held ? std::optional<kit::MouseButton>(s.button) : std::nullopt, {}});
          break;
      }
      driver->run_until_parked();
    }
    win().mouse_up({kit::MouseButton::Left, {x, 10}, {}, 1});
    driver->run_until_parked();
    EXPECT_EQ(gestures, k.gestures) << k.what;
    EXPECT_FALSE(st().layers.strip_pressed) << k.what;
  }
}

TEST_F(Frame, APressOnTheChipOrTheMenuButtonNeitherDragsNorMaximises) {
  open_frame();
  for (const char* id : {"yard chip", "app menu"}) {
    gestures.clear();
    const auto at = driver->bounds(id);
    ASSERT_TRUE(at) << id;
    const kit::Point c = at->center();
    win().mouse_down({kit::MouseButton::Left, c, {}, 2});
    win().mouse_move({{c.x + 30, c.y}, kit::MouseButton::Left, {}});
    win().mouse_up({kit::MouseButton::Left, c, {}, 2});
    driver->run_until_parked();
    EXPECT_TRUE(gestures.empty()) << id;
  }
  const int before = menus;
  ASSERT_TRUE(driver->click("app menu"));
  EXPECT_EQ(menus, before + 1);
}

TEST_F(Frame, TheKeysOverlayOpensAndClosesFromEachOfItsControls) {
  open_frame();
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.shown_yard().model = model_with(0, 0);
    c.drawer_bead = "b-1";
    cx.notify();
  });
  ASSERT_TRUE(driver->click("drawer keys"));
  EXPECT_TRUE(st().layers.keys_shown);
  EXPECT_TRUE(drawn("keys overlay"));
  ASSERT_TRUE(driver->click("keys close"));
  EXPECT_FALSE(st().layers.keys_shown);
  ASSERT_TRUE(driver->click("drawer keys"));
  ASSERT_TRUE(driver->click("keys overlay card")) << "a click on the card itself";
  EXPECT_TRUE(st().layers.keys_shown);
  const auto card = driver->bounds("keys overlay card");
  driver->click_at({card->x - 10, card->y + 5});
  EXPECT_FALSE(st().layers.keys_shown) << "the backdrop closes it";
  EXPECT_FALSE(drawn("keys overlay"));
}

TEST_F(Frame, HoveringARailTileMarksItsModeUntilThePointerLeaves) {
  open_frame();
  const auto frames = win().frames();
  ASSERT_TRUE(driver->hover("rail decisions"));
  EXPECT_EQ(st().layers.rail_hover, frame::mode_index(model::Mode::Decisions));
  ASSERT_TRUE(driver->hover("rail timetable"));
  EXPECT_EQ(st().layers.rail_hover, frame::mode_index(model::Mode::Timetable));
  driver->leave();
  driver->run_until_parked();
  EXPECT_EQ(st().layers.rail_hover, 255);
  EXPECT_GE(win().frames(), frames + 3) << "each change redraws";
}

TEST_F(Frame, TheChipAndTheSettingsTileSayWhatTheyDoOnHover) {
  open_frame();
  struct Case {
    const char* id;
    const char* tip;
  };
  for (const Case k : {Case{"yard chip name", "this machine \xe2\x80\x94 switch yards (ctrl+y)"},
                       Case{"rail settings", "Settings (ctrl+,)"}}) {
    ASSERT_TRUE(driver->hover(k.id)) << k.id;
    driver->advance(std::chrono::milliseconds(600));
    ASSERT_TRUE(win().tooltip_shown()) << k.id;
    EXPECT_EQ(tooltip_text(), k.tip);
    driver->leave();
    driver->run_until_parked();
  }
}

TEST_F(Frame, TheFeedbackTileStandsOnlyWithAProject) {
  open_frame();
  EXPECT_FALSE(drawn("feedback"));
  w = {};
  driver = std::make_unique<kit::Driver>();
  open_frame([](firstrun::Means& m) {
    m.project = ::feedback::Project::of("https://127.0.0.1:1", "phc_key", "survey");
  });
  EXPECT_TRUE(drawn("feedback"));
}

}  // namespace
}  // namespace window::test

namespace window::test {

// Every row of the keys overlay is as tall as its wrapped words, its keys stay on one line,
// and the card stays inside the window, its rows scrolling, at every text size offered.
TEST_F(Frame, TheKeysOverlayRowsNeverOverlapAndTheCardFitsTheWindow) {
  open_frame();
  for (const std::uint8_t size : {std::uint8_t{14}, std::uint8_t{16}, std::uint8_t{20}}) {
    act([&](Cabwright& c, Cabwright::Cx& cx) {
      c.shown_yard().model = model_with(0, 1);
      c.shown_yard().model->selected = model::Selected::Decision{"b-1"};
      c.settings.text = size;
      c.layers.keys_shown = true;
      cx.notify();
    });
    const kit::Node* rows = win().find("keys rows");
    ASSERT_TRUE(rows) << win().dump();
    ASSERT_GT(rows->children.size(), 20u) << "the decisions' keys";
    float bottom = -1;
    for (const kit::Node& row : rows->children) {
      ASSERT_EQ(row.children.size(), 2u);
      const kit::Node& keys = row.children[0];
      const kit::Node& what = row.children[1];
      EXPECT_GE(row.rect.y, bottom) << "\"" << what.content << "\" at " << int(size) << " overlaps the row above";
      EXPECT_GE(row.rect.bottom() + 0.5f, what.rect.bottom()) << "\"" << what.content << "\" at " << int(size);
      ASSERT_TRUE(keys.shaped);
      EXPECT_EQ(keys.shaped->line_count(), 1u) << "\"" << keys.content << "\" at " << int(size) << " wraps";
      bottom = row.rect.bottom();
    }
    const auto card = driver->bounds("keys overlay card");
    ASSERT_TRUE(card);
    EXPECT_GE(card->y, 0.0f) << int(size);
    EXPECT_LE(card->bottom(), win().size().h) << int(size);
  }
}

// At the largest text size, in a window of the usual 960 points, the title strip keeps the
// yard's name whole; the counts give way to it and show whole on hover.
TEST_F(Frame, TheStripKeepsTheYardsNameWholeAndItsCountsReadOnHover) {
  open_frame();
  driver->resize({960, 640});
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.shown_yard().model = model_with(2, 12);
    c.settings.text = 20;
    cx.notify();
  });
  const kit::Node* name = win().find("yard chip name");
  const kit::Node* counts = win().find("yard chip counts");
  ASSERT_TRUE(name && counts && name->shaped && counts->shaped) << win().dump();
  EXPECT_EQ(name->shaped->shown(), "this machine");
  const std::string whole = counts->content;
  ASSERT_NE(counts->shaped->shown(), whole) << "the counts are cut at this size: the case shows nothing";
  ASSERT_TRUE(driver->hover("yard chip counts"));
  driver->advance(std::chrono::milliseconds(600));
  ASSERT_TRUE(win().tooltip_shown());
  EXPECT_EQ(tooltip_text(), whole);
}

// The switcher floats over the window: nothing under it moves, it is as tall as its rows, and
// its foot is one line at the usual text size; a press outside it closes it.
TEST_F(Frame, TheSwitcherFloatsOverAWindowThatDoesNotMove) {
  open_frame();
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.shown_yard().model = model_with(0, 0);
    cx.notify();
  });
  const auto central = driver->bounds("central");
  const auto strip = driver->bounds("title strip");
  ASSERT_TRUE(central && strip) << win().dump();
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.switcher_at = 0;
    cx.notify();
  });
  EXPECT_EQ(driver->bounds("central"), central) << "the window under the panel keeps its place";
  EXPECT_EQ(driver->bounds("title strip"), strip);
  const auto panel = driver->bounds("switcher");
  ASSERT_TRUE(panel) << win().dump();
  EXPECT_LT(panel->h, 200.0f) << "one yard's row and the foot";
  const auto add = driver->bounds("switch add");
  const auto keys = driver->bounds("keys hint switch");
  ASSERT_TRUE(add && keys);
  EXPECT_EQ(add->y, keys->y) << "the foot is one line";
  // Beside the foot's words: a press on the panel that no row or control takes.
  driver->click_at({panel->x + 4, panel->bottom() - 4});
  EXPECT_TRUE(st().switcher_at) << "a press inside keeps it";
  driver->click_at({panel->x + 10, panel->bottom() + 40});
  EXPECT_FALSE(st().switcher_at) << "a press outside closes it";
}

}  // namespace window::test

// Moving by the keys through the lists as they are drawn: tab and shift-tab step in the
// drawn order, and every row they reach is scrolled into view, in each mode's list and in
// the switcher. And the board's count of what waits on the operator, told apart from the
// decisions list's.
#include <gtest/gtest.h>

#include <functional>

#include "window/ask/words.h"
#include "window/list/kept.h"
#include "window_keys/sample.h"

namespace window::test {
namespace {

using S = model::Selected;
using M = model::Mode;

// The element id the list draws a row with.
std::string id_of(const S& row) {
  if (const auto* d = row.as<S::Decision>()) return ask::element_id("decision", d->bead);
  if (const auto* d = row.as<S::Decided>()) return ask::element_id("decided", d->bead, d->ask);
  if (row.is<S::Grants>()) return "row grants";
  if (row.is<S::Teammates>()) return "row teammates";
  if (row.is<S::Pairing>()) return "row pairing";
  if (row.is<S::Yard>()) return "row yard";
  if (row.is<S::Arrivals>()) return "row arrivals";
  if (row.is<S::NoLine>()) return "row No line";
  if (const auto* c = row.as<S::Conversation>()) return "row " + c->name;
  if (const auto* l = row.as<S::Line>()) return "row " + l->name;
  return "";
}

class Drawn : public OnSample {
 protected:
  // The element is drawn and lies wholly inside the other.
  ::testing::AssertionResult within(const std::string& id, const std::string& frame) {
    const auto b = driver->bounds(id);
    const auto f = driver->bounds(frame);
    if (!b) return ::testing::AssertionFailure() << id << " is not drawn";
    if (!f) return ::testing::AssertionFailure() << frame << " is not drawn";
    if (b->y < f->y - 0.5f || b->bottom() > f->bottom() + 0.5f) {
      return ::testing::AssertionFailure() << id << " at " << b->y << ".." << b->bottom() << " outside " << f->y
                                           << ".." << f->bottom();
    }
    return ::testing::AssertionSuccess();
  }
  // The decisions list's rows in the order the list holds them, whose waiting asks come as
  // the column draws them: topic by topic.
  std::vector<S> drawn_decisions() {
    const model::Model& m = *st().shown_yard().model;
    std::vector<S> out = m.order_in(M::Decisions, &st().zone());
    std::vector<S> drawn;
    for (const auto& g : m.decision_groups(*model::parse_time("2026-12-27T12:00:00Z"))) {
      for (const auto& r : g.rows) drawn.push_back(S::Decision{r.bead});
    }
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), out.begin())) << "the asks as the column draws them";
    return out;
  }
};

TEST_F(Drawn, TabStepsThroughTheDecisionsAsDrawnAndEachStaysInView) {
  sample = std::make_unique<support::SampleServer>(support::sample_yard(true));
  open_sample();
  mode(M::Decisions);
  const std::vector<S> order = drawn_decisions();
  ASSERT_GT(order.size(), 40u);
  ASSERT_EQ(*selected(), order.front());
  for (std::size_t i = 1; i <= 30; ++i) {
    ASSERT_TRUE(driver->press("tab"));
    ASSERT_EQ(*selected(), order[i]) << "tab " << i;
    EXPECT_TRUE(within(id_of(order[i]), "rows")) << "tab " << i;
  }
  for (std::size_t i = 30; i-- > 0;) ASSERT_TRUE(driver->press("shift-tab"));
  ASSERT_EQ(*selected(), order.front());
  EXPECT_TRUE(within(id_of(order.front()), "rows"));
  // Round from the first to the last row, which is far below.
  ASSERT_TRUE(driver->press("shift-tab"));
  EXPECT_EQ(*selected(), order.back());
  EXPECT_TRUE(within(id_of(order.back()), "rows"));
  // The wheel moves the list away again: the selection is not pulled back into view.
  const float offset = st().view.list_scroll.offset().y;
  ASSERT_TRUE(driver->wheel("rows", {0, 400}));
  EXPECT_NE(st().view.list_scroll.offset().y, offset);
}

TEST_F(Drawn, TheChatAndTimetableListsKeepTheRowTheKeysReachInView) {
  open_sample();
  driver->resize({960, 260});
  for (M m : {M::Chat, M::Timetable}) {
    mode(m);
    const auto order = st().shown_yard().model->order_in(m);
    for (std::size_t i = 0; i < order.size() + 1; ++i) {
      ASSERT_TRUE(driver->press("tab"));
      const S now = *selected();
      EXPECT_TRUE(within(id_of(now), "rows")) << model::describe(now);
    }
  }
}

TEST_F(Drawn, TheSwitchersHighlightStaysInView) {
  open_sample();
  driver->resize({960, 400});
  act([](Cabwright& c, Cabwright::Cx&) {
    for (int i = 0; i < 30; ++i) {
      settings::Yard y;
      y.name = "yard" + std::to_string(i);
      c.settings.yards.push_back(y);
    }
  });
  act([&](Cabwright& c, Cabwright::Cx& cx) { c.toggle_switcher(win(), cx); });
  ASSERT_TRUE(st().switcher_at);
  for (int i = 1; i <= 25; ++i) {
    ASSERT_TRUE(driver->press("down"));
    EXPECT_TRUE(within("switch " + st().settings.yards[*st().switcher_at].name, "switcher rows")) << i;
  }
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(driver->press("up"));
  EXPECT_TRUE(within("switch " + st().settings.yards[*st().switcher_at].name, "switcher rows"));
}

// What waits is counted once per change and kept between frames: a frame with nothing
// changed works nothing out, and an ask decided elsewhere is counted off at once.
TEST_F(Drawn, TheCountsAreKeptBetweenFramesAndFollowAChange) {
  open_sample();
  ASSERT_TRUE(st().shown_yard().model);
  auto worked_out = [&] {
    bool worked = false;
    act([&](Cabwright& c, Cabwright::Cx&) {
      (void)c.kept->counts.get(c.model_changes, 0, [&] {
        worked = true;
        return state::Counts::of(*c.shown_yard().model);
      });
    });
    return worked;
  };
  win().request_redraw();
  driver->run_until_parked();
  EXPECT_FALSE(worked_out()) << "kept across a frame with nothing changed";
  const std::uint64_t before = state::Counts::of(*st().shown_yard().model).decisions;
  ASSERT_GT(before, 0u);
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.change(cx, [](model::Model& m) {
      const std::string bead = m.open_asks.front().bead;
      std::erase_if(m.open_asks, [&](const api::OpenAsk& a) { return a.bead == bead; });
      return model::Effects{};
    });
  });
  EXPECT_FALSE(worked_out()) << "worked out again by the frame after the change";
  std::string tile;
  std::function<void(const kit::Node&)> gather = [&](const kit::Node& n) {
    tile += n.content + "|";
    for (const kit::Node& c : n.children) gather(c);
  };
  ASSERT_TRUE(win().find("rail decisions"));
  gather(*win().find("rail decisions"));
  EXPECT_NE(tile.find("|" + std::to_string(before - 1) + "|"), std::string::npos) << tile;
}

// The switcher's rows: a few stand as tall as they are, the foot right under them; of
// hundreds only those in view are built, and one far down takes its click once scrolled to.
TEST_F(Drawn, TheSwitcherBuildsTheRowsInViewAndAFarOneTakesItsClick) {
  open_sample();
  driver->resize({960, 640});
  act([&](Cabwright& c, Cabwright::Cx& cx) { c.toggle_switcher(win(), cx); });
  const std::string last = "switch " + st().settings.yards.back().name;
  const auto rows = driver->bounds("switcher rows"), end = driver->bounds(last);
  ASSERT_TRUE(rows && end) << driver->dump();
  EXPECT_NEAR(rows->bottom(), end->bottom(), 0.5f) << "as tall as its rows";
  act([&](Cabwright& c, Cabwright::Cx& cx) {
    c.toggle_switcher(win(), cx);
    for (int i = 0; i < 500; ++i) {
      settings::Yard y;
      y.name = "yard" + std::to_string(i);
      c.settings.yards.push_back(y);
    }
    c.toggle_switcher(win(), cx);
  });
  const std::string tree = driver->dump();
  std::size_t built = 0;
  for (std::size_t at = tree.find("#\"switch yard"); at != std::string::npos; at = tree.find("#\"switch yard", at + 1)) {
    ++built;
  }
  EXPECT_GT(built, 2u);
  EXPECT_LT(built, 40u) << "only the rows in view";
  EXPECT_TRUE(within("switcher rows", "switcher"));
  const std::size_t far = st().settings.yards.size() - 100;
  const std::string name = st().settings.yards[far].name;
  EXPECT_FALSE(driver->bounds("switch " + name));
  act([&](Cabwright& c, Cabwright::Cx& cx) {
    c.view.switcher_scroll.scroll_to_item(far);
    cx.notify();
  });
  ASSERT_TRUE(driver->click("switch " + name));
  driver->run_until_parked();
  EXPECT_EQ(st().yard_name, name);
  EXPECT_FALSE(st().switcher_at);
}

// The board counts every bead it shows that waits on the operator: by a waiting ask, or by
// a remark that waits for the operator alone. The decisions list counts the beads with
// waiting asks. The board's count tells which is which.
TEST_F(Drawn, TheBoardsCountSaysWhatItCountsBesideTheDecisions) {
  open_sample();
  const model::Model& m = *st().shown_yard().model;
  const std::uint64_t decisions = m.decisions_count();
  const std::uint64_t waiting = m.waiting_on_you().size();
  ASSERT_EQ(decisions, 12u);
  ASSERT_EQ(waiting, 13u);
  mode(M::Timetable);
  ASSERT_TRUE(driver->bounds("panel waits")) << driver->dump();
  ASSERT_TRUE(driver->hover("panel waits"));
  driver->advance(std::chrono::seconds(1));
  ASSERT_TRUE(win().tooltip_shown());
  EXPECT_NE(driver->dump().find("\"12 with waiting asks, as in the decisions list\\n1 waiting for you by its remark\""),
            std::string::npos)
      << driver->dump();
}

}  // namespace
}  // namespace window::test

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <string>

#include "kit/driver.h"
#include "kit/paint.h"

using kit::div;
using kit::px;

namespace {

// A scrolled column of twenty rows 30 points high in a 100-point viewport, and a virtual
// list of many rows of wrapped text.
struct Scrolled {
  kit::ScrollHandle handle;
  kit::ScrollHandle list;
  kit::FocusHandle focus;
  std::size_t count = 10000;
  bool use_list = false;
  kit::Node render(kit::Window&, kit::Context<Scrolled>&) {
    if (use_list) {
      return div().size_full().flex_col().child(
          kit::list(list, count, [](std::size_t i) {
            std::string words = "letter " + std::to_string(i) + ":";
            for (std::size_t k = 0; k < i % 7; ++k) words += " some words that wrap";
            return div().with_id("row").p(px(4)).child(kit::text(words));
          }).with_id("thread").grow().track_focus(focus));
    }
    auto col = div().with_id("rows").flex_col().h(px(100)).w(px(200)).overflow_y_scroll().track_scroll(handle)
                   .track_focus(focus);
    for (int i = 0; i < 20; ++i) col.child(div().with_id("r").h(px(30)).flex_none().child(kit::text(std::to_string(i))));
    return div().size_full().child(std::move(col));
  }
};

struct ScrollFixture : ::testing::Test {
  kit::Driver d;
  kit::Entity<Scrolled> view;
  void open(bool list) {
    d.open<Scrolled>([&](kit::Window&, kit::App& a) {
      view = a.make_value(Scrolled{});
      view.update([&](Scrolled& s, kit::Context<Scrolled>&) { s.use_list = list; });
      return view;
    });
  }
  kit::ScrollHandle& h() { return const_cast<Scrolled&>(view.read()).handle; }
  kit::ScrollHandle& l() { return const_cast<Scrolled&>(view.read()).list; }
  void redraw() {
    d.window().request_redraw();
    d.run_until_parked();
  }
};

TEST_F(ScrollFixture, AScrollHandleReadsAndSetsTheOffsetAndKnowsItsItems) {
  open(false);
  EXPECT_EQ(h().max_offset().y, 500);
  EXPECT_EQ(h().offset().y, 0);
  EXPECT_EQ(h().first_visible(), 0u);
  h().set_offset({0, -95});
  redraw();
  EXPECT_EQ(h().offset().y, -95);
  EXPECT_EQ(h().first_visible(), 3u);
  auto b = h().bounds_for_item(3);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->y - h().viewport().y, -5);  // its distance from the top
  h().scroll_to_item(7);
  redraw();
  EXPECT_EQ(h().offset().y, -210);
  h().scroll_to_end();
  redraw();
  EXPECT_EQ(h().offset().y, -500);
  h().set_offset({0, -9999});  // held within the largest offset
  redraw();
  EXPECT_EQ(h().offset().y, -500);
  h().scroll_to_top();
  redraw();
  EXPECT_EQ(h().offset().y, 0);
  // The drawn rows move with the offset, and the viewport clips them.
  h().set_offset({0, -30});
  redraw();
  EXPECT_EQ(d.window().find("r", 1)->rect.y, d.window().find("rows")->rect.y);
}

TEST_F(ScrollFixture, WheelAndKeysScroll) {
  open(false);
  d.wheel("rows", {0, -40});
  EXPECT_EQ(h().offset().y, -40);
  d.wheel("rows", {0, 100});
  EXPECT_EQ(h().offset().y, 0);  // not above the top
  d.window().focus(view.read().focus);
  d.press("pagedown");
  EXPECT_LT(h().offset().y, -40);
  d.press("end");
  EXPECT_EQ(h().offset().y, -500);
  d.press("home");
  EXPECT_EQ(h().offset().y, 0);
}

TEST_F(ScrollFixture, AVirtualListLaysOutOnlyWhatIsInView) {
  open(true);
  auto* list = d.window().find("thread");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->first_item, 0u);
  EXPECT_LT(list->children.size(), 40u);
  EXPECT_GT(list->children.size(), 3u);
  EXPECT_GT(l().max_offset().y, 10000.f);
  l().scroll_to_item(5000);
  redraw();
  EXPECT_EQ(l().first_visible(), 5000u);
  EXPECT_EQ(d.window().find("thread")->first_item, 5000u);
  EXPECT_NE(d.dump().find("\"letter 5000:"), std::string::npos);
  // The last item ends at the bottom after a scroll to the end.
  l().scroll_to_end();
  redraw();
  auto last = l().bounds_for_item(9999);
  ASSERT_TRUE(last);
  EXPECT_NEAR(last->bottom(), l().viewport().bottom(), 0.5);
  EXPECT_NEAR(l().offset().y + l().max_offset().y, 0, 1.0);
  // A wheel move up from the end.
  // A wheel move up from the end moves what is shown down by as much.
  auto before = l().bounds_for_item(9990);
  ASSERT_TRUE(before);
  d.wheel("thread", {0, 50});
  ASSERT_TRUE(l().bounds_for_item(9990));
  EXPECT_NEAR(l().bounds_for_item(9990)->y, before->y + 50, 0.5);
  EXPECT_FALSE(l().bounds_for_item(9999));  // now below the view: not laid out
  // Wheeling past the end holds the last item at the bottom.
  d.wheel("thread", {0, -400});
  ASSERT_TRUE(l().bounds_for_item(9999));
  EXPECT_NEAR(l().bounds_for_item(9999)->bottom(), l().viewport().bottom(), 0.5);
}

TEST_F(ScrollFixture, ItemsInsertedAboveKeepTheViewOnItsItem) {
  open(true);
  l().scroll_to_item(100);
  redraw();
  ASSERT_EQ(l().first_visible(), 100u);
  l().splice(0, 0, 5);
  view.update([](Scrolled& s, kit::Context<Scrolled>& cx) {
    s.count += 5;
    cx.notify();
  });
  d.run_until_parked();
  EXPECT_EQ(l().first_visible(), 105u);
  EXPECT_EQ(l().item_count(), 10005u);
}

TEST_F(ScrollFixture, TheOffsetMapsToItemsThroughMeasuredHeights) {
  open(true);
  l().set_offset({0, -1000});
  redraw();
  EXPECT_NEAR(l().offset().y, -1000, 0.5);
  auto first = l().first_visible();
  ASSERT_TRUE(first);
  EXPECT_GT(*first, 0u);
}


// A place given as an item and how far into it, as a view is brought back to what it
// showed: in one layout, in a column and in a virtual list, past an item that is shorter
// than the distance, and held at the end near it.
TEST_F(ScrollFixture, AnItemComesBackPartlyAboveTheTopOfAColumn) {
  open(false);
  h().scroll_to_item(7, 12);
  redraw();
  EXPECT_EQ(h().offset().y, -222);
  EXPECT_EQ(h().first_visible(), 7u);
}

TEST_F(ScrollFixture, AnItemComesBackPartlyAboveTheTopOfAVirtualList) {
  open(true);
  l().scroll_to_item(4000, 5);
  redraw();
  ASSERT_EQ(l().first_visible(), 4000u);
  EXPECT_NEAR(l().bounds_for_item(4000)->y, l().viewport().y - 5, 0.01);
  // A distance past the item's height lands in the next one.
  const float height = l().bounds_for_item(4000)->h;
  l().scroll_to_item(4000, height + 3);
  redraw();
  ASSERT_EQ(l().first_visible(), 4001u);
  EXPECT_NEAR(l().bounds_for_item(4001)->y, l().viewport().y - 3, 0.01);
  l().scroll_to_item(9999, 1);
  redraw();
  ASSERT_TRUE(l().bounds_for_item(9999));
  EXPECT_NEAR(l().bounds_for_item(9999)->bottom(), l().viewport().bottom(), 0.5) << "the last item at the bottom";
}

// Revealing an item moves the view as little as it takes: not at all for an item in view,
// its bottom to the bottom for one below, its top to the top for one above.
TEST_F(ScrollFixture, ARevealedItemOfAColumnComesWhollyIntoView) {
  open(false);
  struct Case {
    float from;
    std::size_t item;
    float want;
  };
  const Case cases[] = {
      {0, 2, 0},         // wholly in view
      {0, 3, -20},       // partly below: its bottom at the bottom
      {0, 12, -290},     // far below
      {-300, 4, -120},   // above: its top at the top
      {-95, 4, -95},     // wholly in view further down
      {-95, 3, -90},     // partly above: its top at the top
      {-100, 19, -500},  // the last row
  };
  for (const auto& c : cases) {
    h().set_offset({0, c.from});
    redraw();
    h().reveal_item(c.item);
    redraw();
    EXPECT_EQ(h().offset().y, c.want) << "from " << c.from << " to row " << c.item;
  }
}

TEST_F(ScrollFixture, ARevealedItemOfAVirtualListComesWhollyIntoView) {
  open(true);
  for (std::size_t item : {std::size_t{40}, std::size_t{41}, std::size_t{9999}, std::size_t{3}, std::size_t{0}}) {
    l().reveal_item(item);
    redraw();
    const auto b = l().bounds_for_item(item);
    ASSERT_TRUE(b) << item;
    EXPECT_GE(b->y, l().viewport().y - 0.5f) << item;
    EXPECT_LE(b->bottom(), l().viewport().bottom() + 0.5f) << item;
  }
  // From the top, an item just below the view comes up to the bottom, not to the top.
  l().scroll_to_top();
  redraw();
  const std::size_t below = *l().first_visible() + l().viewport().h / 10 + 30;
  l().reveal_item(below);
  redraw();
  ASSERT_TRUE(l().bounds_for_item(below));
  EXPECT_NEAR(l().bounds_for_item(below)->bottom(), l().viewport().bottom(), 0.5);
  // One in view stays where it is.
  const float at = l().bounds_for_item(below - 1)->y;
  l().reveal_item(below - 1);
  redraw();
  ASSERT_TRUE(l().bounds_for_item(below - 1));
  EXPECT_NEAR(l().bounds_for_item(below - 1)->y, at, 0.5);
}

// The per-id scroll state of a box without a handle survives redraws, and two boxes with
// the same id keep their own.
struct Twins {
  int redraws = 0;
  kit::Node render(kit::Window&, kit::Context<Twins>&) {
    auto pane = [] {
      auto col = div().with_id("pane").flex_col().h(px(50)).w(px(100)).overflow_y_scroll();
      for (int i = 0; i < 10; ++i) col.child(div().h(px(20)).flex_none());
      return col;
    };
    return div().size_full().child(pane()).child(pane());
  }
};

TEST(ElementState, KeptPerIdAcrossRedrawsWithoutMixingRepeatedIds) {
  kit::Driver d;
  kit::Entity<Twins> v;
  d.open<Twins>([&](kit::Window&, kit::App& a) { return v = a.make_value(Twins{}); });
  d.wheel("pane", {0, -30}, 0);
  d.window().request_redraw();
  d.run_until_parked();
  auto* first = d.window().find("pane", 0);
  auto* second = d.window().find("pane", 1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->children.front().rect.y, first->rect.y - 30);
  EXPECT_EQ(second->children.front().rect.y, second->rect.y);
  d.wheel("pane", {0, -500}, 1);
  second = d.window().find("pane", 1);
  EXPECT_EQ(second->children.front().rect.y, second->rect.y - 150);  // at most its largest offset
}

}  // namespace

namespace {

// Rows of a virtual list keep their pressed state by their index, whatever the list built
// before them, so a click on a row lands even when the view moved between press and release.
struct Clickable {
  kit::ScrollHandle list;
  std::vector<std::size_t>* clicked;
  kit::Node render(kit::Window&, kit::Context<Clickable>&) {
    auto* c = clicked;
    return div().size_full().flex_col().child(
        kit::list(list, 1000, [c](std::size_t i) {
          return div().with_id("row").h(px(20 + static_cast<float>(i % 3) * 10)).on_click(
              [c, i](const kit::ClickEvent&, kit::Window&, kit::App&) { c->push_back(i); });
        }).grow());
  }
};

TEST(ElementState, ListRowsKeepTheirStateByIndex) {
  kit::Driver d;
  std::vector<std::size_t> clicked;
  kit::Entity<Clickable> v;
  d.open<Clickable>([&](kit::Window&, kit::App& a) { return v = a.make_value(Clickable{{}, &clicked}); });
  auto& h = const_cast<Clickable&>(v.read()).list;
  h.scroll_to_item(500);
  d.window().request_redraw();
  d.run_until_parked();
  auto at = d.bounds("row", 1)->center();
  d.window().mouse_down(kit::MouseDownEvent{kit::MouseButton::Left, at, {}, 1});
  d.run_until_parked();
  // Measuring rows above the view (a wheel move up and back) must not move the keys.
  d.window().wheel(kit::ScrollWheelEvent{at, {0, 300}, {}});
  d.run_until_parked();
  d.window().wheel(kit::ScrollWheelEvent{at, {0, -300}, {}});
  d.run_until_parked();
  d.window().mouse_up(kit::MouseUpEvent{kit::MouseButton::Left, at, {}, 1});
  d.run_until_parked();
  EXPECT_EQ(clicked, (std::vector<std::size_t>{501}));
}

}  // namespace

namespace {

// The scroll bar's thumb: none without overflow, its length the view's share of the content,
// its place where the view stands in it.
TEST(ScrollBar, TheThumbShowsWhereTheViewStands) {
  const kit::Rect box{0, 0, 200, 104};  // a track of 100 points between insets of 2
  struct Case {
    const char* what;
    float view, offset, max;
    std::optional<kit::Rect> thumb;
  };
  const Case cases[] = {
      {"content that fits", 104, 0, 0, std::nullopt},
      {"half of it, at the top", 100, 0, 100, kit::Rect{192, 2, 6, 50}},
      {"half of it, at the end", 100, -100, 100, kit::Rect{192, 52, 6, 50}},
      {"half of it, midway", 100, -50, 100, kit::Rect{192, 27, 6, 50}},
      {"a long thread keeps a thumb one can see", 100, 0, 100000, kit::Rect{192, 2, 6, 20}},
  };
  for (const auto& c : cases) EXPECT_EQ(kit::detail::scroll_thumb(box, c.view, c.offset, c.max), c.thumb) << c.what;
}

// A pane that overflows draws its thumb; one that fits draws none.
TEST_F(ScrollFixture, AnOverflowingBoxDrawsItsScrollBar) {
  open(false);
  const QImage before = d.render();
  // The thumb's column, at the top of the 100-point view: a grey over the white ground.
  const QColor drawn = before.pixelColor(195, 10);
  EXPECT_LT(drawn.lightness(), 250) << "the thumb at the top";
  EXPECT_GT(before.pixelColor(195, 90).lightness(), 250) << "the track below it is clear";
}

}  // namespace

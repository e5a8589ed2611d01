#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "kit/driver.h"
#include "kit/layout.h"

using kit::div;
using kit::Node;
using kit::px;
using kit::Rect;

namespace kit {
void PrintTo(const Rect& r, std::ostream* os) { *os << r.x << "," << r.y << " " << r.w << "x" << r.h; }
}  // namespace kit

namespace {

const Node* find(const Node& n, const std::string& id) {
  if (n.id == id) return &n;
  for (const auto& c : n.children)
    if (auto* f = find(c, id)) return f;
  return nullptr;
}

struct Fixture : ::testing::Test {
  kit::Driver d;  // the GUI application and fonts
  kit::TextSystem text;
  Node root;
  // The tree sits in a window of the given size and takes its own size there.
  void lay(Node n, kit::Size s = {400, 300}, float rem = 16) {
    root = div().flex_col().items_start().child(std::move(n));
    kit::Offscreen::layout(root, s, rem, text);
  }
  Rect at(const std::string& id) {
    auto* n = find(root, id);
    EXPECT_NE(n, nullptr) << id;
    return n ? n->rect : Rect{};
  }
};

Node box(const char* id, float w, float h) { return div().with_id(id).w(px(w)).h(px(h)); }

using LayoutCase = std::function<void(Fixture&)>;

TEST_F(Fixture, RowsAndColumnsWithGapsAndPadding) {
  lay(div().flex_row().p(px(10)).gap(px(5)).child(box("a", 50, 20)).child(box("b", 30, 40)).items_start());
  EXPECT_EQ(at("a"), (Rect{10, 10, 50, 20}));
  EXPECT_EQ(at("b"), (Rect{65, 10, 30, 40}));
  lay(div().flex_col().p(kit::rems(1)).gap_y(px(4)).child(box("a", 50, 20)).child(box("b", 30, 40)).items_start(),
      {400, 300}, 10);
  EXPECT_EQ(at("a"), (Rect{10, 10, 50, 20}));
  EXPECT_EQ(at("b"), (Rect{10, 34, 30, 40}));
}

TEST_F(Fixture, GrowShrinkAndBasis) {
  struct Case {
    const char* name;
    Node tree;
    Rect a, b;
  };
  Case cases[] = {
      {"grow shares the free space by factor",
       div().w(px(300)).h(px(10)).child(box("a", 0, 10).w(kit::auto_length()).basis(px(0)).grow(1))
           .child(box("b", 0, 10).w(kit::auto_length()).basis(px(0)).grow(2)),
       {0, 0, 100, 10}, {100, 0, 200, 10}},
      {"basis zero with flex_1 splits evenly whatever the content",
       div().w(px(200)).h(px(10)).child(div().with_id("a").flex_1().child(kit::text("long text here")))
           .child(div().with_id("b").flex_1()),
       {0, 0, 100, 10}, {100, 0, 100, 10}},
      {"shrink by basis times factor",
       div().w(px(100)).h(px(10)).child(box("a", 100, 10)).child(box("b", 100, 10).shrink(3)),
       {0, 0, 75, 10}, {75, 0, 25, 10}},
      {"no shrink keeps the size and overflows",
       div().w(px(100)).h(px(10)).child(box("a", 80, 10).flex_none()).child(box("b", 80, 10).flex_none()),
       {0, 0, 80, 10}, {80, 0, 80, 10}},
      {"a fractional basis is a share of the parent",
       div().w(px(400)).h(px(10)).child(box("a", 0, 10).w(kit::auto_length()).basis(kit::relative(0.25)))
           .child(box("b", 0, 10).w(kit::auto_length()).grow()),
       {0, 0, 100, 10}, {100, 0, 300, 10}},
      {"max size stops the grow and the rest goes to the other",
       div().w(px(300)).h(px(10)).child(box("a", 0, 10).w(kit::auto_length()).grow().max_w(px(50)))
           .child(box("b", 0, 10).w(kit::auto_length()).grow()),
       {0, 0, 50, 10}, {50, 0, 250, 10}},
      {"min size stops the shrink",
       div().w(px(100)).h(px(10)).child(box("a", 100, 10).min_w(px(80))).child(box("b", 100, 10)),
       {0, 0, 80, 10}, {80, 0, 20, 10}},
      {"percent sizes",
       div().w(px(200)).h(px(100)).child(div().with_id("a").w(kit::percent(50)).h(kit::percent(20)))
           .child(div().with_id("b").w(kit::percent(25)).h(kit::percent(100))).items_start(),
       {0, 0, 100, 20}, {100, 0, 50, 100}},
  };
  for (auto& c : cases) {
    lay(std::move(c.tree));
    EXPECT_EQ(at("a"), c.a) << c.name;
    EXPECT_EQ(at("b"), c.b) << c.name;
  }
}

TEST_F(Fixture, AlignmentAndJustification) {
  struct Case {
    const char* name;
    Node tree;
    Rect a, b;
  };
  auto row = [] { return div().w(px(100)).h(px(50)).child(box("a", 20, 10)).child(box("b", 20, 30)); };
  Case cases[] = {
      {"start", row().items_start(), {0, 0, 20, 10}, {20, 0, 20, 30}},
      {"centre", row().items_center().justify_center(), {30, 20, 20, 10}, {50, 10, 20, 30}},
      {"end", row().items_end().justify_end(), {60, 40, 20, 10}, {80, 20, 20, 30}},
      {"space between", row().items_start().justify_between(), {0, 0, 20, 10}, {80, 0, 20, 30}},
      {"stretch fills the cross axis",
       div().w(px(100)).h(px(50)).child(div().with_id("a").w(px(20))).child(div().with_id("b").w(px(20)).h(px(5))),
       {0, 0, 20, 50}, {20, 0, 20, 5}},
      {"an auto margin pushes to the end",
       div().w(px(100)).h(px(50)).items_start().child(box("a", 20, 10)).child(box("b", 20, 10).ml(kit::auto_length())),
       {0, 0, 20, 10}, {80, 0, 20, 10}},
      {"auto margins on both sides centre",
       div().w(px(100)).h(px(50)).flex_col().child(box("a", 20, 10).mx(kit::auto_length())).child(box("b", 20, 10)),
       {40, 0, 20, 10}, {0, 10, 20, 10}},
      {"margins in points and rem",
       div().w(px(100)).h(px(50)).items_start().child(box("a", 20, 10).m(px(3))).child(box("b", 20, 10).ml(kit::rems(0.5))),
       {3, 3, 20, 10}, {34, 0, 20, 10}},
  };
  for (auto& c : cases) {
    lay(std::move(c.tree));
    EXPECT_EQ(at("a"), c.a) << c.name;
    EXPECT_EQ(at("b"), c.b) << c.name;
  }
}

TEST_F(Fixture, BaselineAlignmentLinesUpTextsOfDifferentSizes) {
  lay(div().items_baseline().child(kit::text("Big").with_id("a").text_size(px(32)))
          .child(kit::text("small").with_id("b").text_size(px(12))));
  auto* a = find(root, "a");
  auto* b = find(root, "b");
  ASSERT_TRUE(a && b);
  float base_a = a->rect.y + a->shaped->first_baseline();
  float base_b = b->rect.y + b->shaped->first_baseline();
  EXPECT_NEAR(base_a, base_b, 1.0);
  EXPECT_GT(b->rect.y, a->rect.y);
}

TEST_F(Fixture, WrapBreaksLinesAndGapsApplyOnBothAxes) {
  lay(div().w(px(100)).flex_wrap().gap_x(px(10)).gap_y(px(5)).items_start()
          .child(box("a", 40, 10)).child(box("b", 40, 20)).child(box("c", 40, 10)));
  EXPECT_EQ(at("a"), (Rect{0, 0, 40, 10}));
  EXPECT_EQ(at("b"), (Rect{50, 0, 40, 20}));
  EXPECT_EQ(at("c"), (Rect{0, 25, 40, 10}));
}

TEST_F(Fixture, AbsoluteChildrenAreOutOfFlowAndMayUseNegativeOffsets) {
  lay(div().w(px(200)).h(px(100)).p(px(10)).child(box("a", 50, 20))
          .child(div().with_id("b").absolute().top(px(-4)).right(px(-6)).w(px(20)).h(px(8)))
          .child(div().with_id("c").absolute().inset(px(0))));
  EXPECT_EQ(at("a"), (Rect{10, 10, 50, 20}));
  EXPECT_EQ(at("b"), (Rect{186, -4, 20, 8}));
  EXPECT_EQ(at("c"), (Rect{0, 0, 200, 100}));
}

TEST_F(Fixture, TextWrapsInsideItsBoxAndTruncatesOnOneLine) {
  std::string words = "the quick brown fox jumps over the lazy dog again and again";
  lay(div().w(px(120)).flex_col().items_start().child(kit::text(words).with_id("wrap"))
          .child(kit::text(words).with_id("cut").truncate().w_full())
          .child(kit::text("one\u200btwo\u200bthree\u200bfour\u200bfive\u200bsix").with_id("zw")));
  auto* w = find(root, "wrap");
  ASSERT_TRUE(w && w->shaped);
  EXPECT_GT(w->shaped->line_count(), 2u);
  EXPECT_LE(w->rect.w, 120);
  auto* c = find(root, "cut");
  ASSERT_TRUE(c && c->shaped);
  EXPECT_EQ(c->shaped->line_count(), 1u);
  EXPECT_TRUE(c->shaped->truncated());
  EXPECT_NE(c->shaped->shown().find("\u2026"), std::string::npos);
  auto* z = find(root, "zw");
  ASSERT_TRUE(z && z->shaped);
  EXPECT_GT(z->shaped->line_count(), 1u);  // zero-width spaces are break opportunities
}

TEST_F(Fixture, RemFollowsTheBaseTextSize) {
  lay(div().child(kit::text("x").with_id("t")).child(div().with_id("r").w(kit::rems(2)).h(kit::rems(1))), {400, 300},
      20);
  EXPECT_EQ(at("r").w, 40);
  auto* t = find(root, "t");
  EXPECT_FLOAT_EQ(t->resolved.size, 20);
}

TEST_F(Fixture, MinAndMaxSizesInPointsAndPercent) {
  lay(div().w(px(200)).h(px(100)).flex_col().items_start()
          .child(div().with_id("a").min_w(kit::percent(50)).min_h(px(10)))
          .child(div().with_id("b").w(px(500)).max_w(kit::percent(75)).h(px(500)).max_h(px(20))));
  EXPECT_EQ(at("a"), (Rect{0, 0, 100, 10}));
  EXPECT_EQ(at("b"), (Rect{0, 10, 150, 20}));
}

// A box inside one that fits its content is measured first while its parent's width is
// unknown, then at the parent's final width: a percentage of its own must be resolved anew
// for the second ask, not answered from the first.
TEST_F(Fixture, PercentagesOfAParentWhoseWidthIsDecidedLateResolveAgainstTheFinalWidth) {
  struct Case {
    const char* name;
    Node inner;  // the box "x" beside nothing in a column inside a row
    Rect x, a;
  };
  Case cases[] = {
      {"padding of the parent's width", div().with_id("x").w(px(60)).p(kit::percent(10)).child(box("a", 20, 20)),
       {0, 0, 60, 32}, {6, 6, 20, 20}},
      {"width of the parent's width",
       div().flex_col().items_start().child(box("a", 100, 10)).child(div().with_id("x").w(kit::percent(50)).h(px(10))),
       {0, 10, 50, 10}, {0, 0, 100, 10}},
  };
  for (auto& c : cases) {
    lay(div().flex_row().items_start().child(div().flex_col().items_start().child(std::move(c.inner))));
    EXPECT_EQ(at("x"), c.x) << c.name;
    EXPECT_EQ(at("a"), c.a) << c.name;
  }
}

// The counts behind the keys of repeated ids: each id counted on its own, through the
// table's growth, and a scope swapped in counts apart from the one it replaced.
TEST(IdCounts, CountEachIdApartThroughGrowthAndScopes) {
  kit::detail::IdCounts counts;
  for (std::uint64_t id = 1; id <= 1000; ++id) EXPECT_EQ(counts.next(id * 0x100000000ULL), 0) << id;
  for (std::uint64_t id = 1; id <= 1000; ++id) EXPECT_EQ(counts.next(id * 0x100000000ULL), 1) << id;
  EXPECT_EQ(counts.next(0), 0);  // a key of zero is an id like any other
  EXPECT_EQ(counts.next(0), 1);
  {
    kit::detail::IdCounts item;
    counts.swap(item);
    EXPECT_EQ(counts.next(7 * 0x100000000ULL), 0);
    counts.swap(item);
  }
  EXPECT_EQ(counts.next(7 * 0x100000000ULL), 2);
  // A table taken again from the pool starts with nothing counted.
  kit::detail::IdCounts again;
  EXPECT_EQ(again.next(7 * 0x100000000ULL), 0);
}

}  // namespace

#include "select/text.h"

#include <gtest/gtest.h>

#include "kit/driver.h"
#include "kit/opener.h"
#include "kit/window.h"
#include "select/mono.h"

namespace {

using namespace std::chrono_literals;

// One selectable element of the text, 400 points wide.
struct Page {
  kit::Entity<sel::Selection> selection;
  std::function<kit::Node(const kit::Entity<sel::Selection>&)> build;
  kit::Node render(kit::Window&, kit::Context<Page>&) {
    return kit::div().size_full().items_start().child(kit::div().w(kit::px(400)).p(kit::px(10)).child(build(selection)));
  }
};

class TextTest : public ::testing::Test {
 protected:
  void open(std::function<kit::Node(const kit::Entity<sel::Selection>&)> build) {
    selection = sel::Selection::make(d.app());
    d.open<Page>([&](kit::Window&, kit::App& a) { return page_entity = a.make_value(Page{selection, std::move(build)}); });
  }
  // A point on byte b of block i.
  kit::Point at(std::size_t block, std::size_t b) {
    const kit::Node* n = d.window().find("block " + std::to_string(block));
    EXPECT_NE(n, nullptr);
    const auto p = n->shaped->position_of(b);
    return {n->rect.x + p.x + 0.5f, n->rect.y + p.y + n->shaped->line_height_at(b) / 2};
  }
  void drag(kit::Point a, kit::Point b, int clicks = 1) {
    d.window().mouse_down({kit::MouseButton::Left, a, {}, clicks});
    d.window().mouse_move({b, kit::MouseButton::Left, {}});
    d.window().mouse_up({kit::MouseButton::Left, b, {}, clicks});
    d.run_until_parked();
  }
  const sel::Selection& s() { return selection.read(); }
  bool highlighted(std::size_t block) {
    const kit::Node* n = d.window().find("block " + std::to_string(block));
    return n && std::any_of(n->runs.begin(), n->runs.end(), [](const kit::TextRun& r) { return r.background.has_value(); });
  }

  kit::Driver d;
  kit::Entity<sel::Selection> selection;
  kit::Entity<Page> page_entity;
};

TEST_F(TextTest, DragOverHeadingAndItemCopiesWhatIsDrawn) {
  open([](const auto& s) { return sel::text(sel::key("t"), "# Title\n\n- first item\n- second", s); });
  drag(at(0, 0), at(1, 5));
  EXPECT_EQ(s().selected_text(), "Title\n\xE2\x80\xA2 first");
  EXPECT_EQ(d.primary(), "Title\n\xE2\x80\xA2 first");
  EXPECT_TRUE(highlighted(0));
  EXPECT_TRUE(highlighted(1));
  EXPECT_FALSE(highlighted(2));
  // Drawn again (under the same key), the selection is still there.
  page_entity.update([](Page&, kit::Context<Page>& cx) { cx.notify(); });
  d.run_until_parked();
  EXPECT_TRUE(highlighted(1));
  EXPECT_EQ(s().selected_text(), "Title\n\xE2\x80\xA2 first");
}

TEST_F(TextTest, DoubleClickSelectsAWordAndDragsByWords) {
  open([](const auto& s) { return sel::verbatim(sel::key("v"), "alpha beta gamma", s); });
  d.window().mouse_down({kit::MouseButton::Left, at(0, 7), {}, 2});
  EXPECT_EQ(s().selected_text(), "beta");
  d.window().mouse_move({at(0, 12), kit::MouseButton::Left, {}});
  EXPECT_EQ(s().selected_text(), "beta gamma");
  d.window().mouse_move({at(0, 1), kit::MouseButton::Left, {}});
  EXPECT_EQ(s().selected_text(), "alpha beta");
  d.window().mouse_up({kit::MouseButton::Left, at(0, 1), {}, 2});
}

TEST_F(TextTest, VerbatimKeepsMarkdownMarks) {
  open([](const auto& s) { return sel::verbatim(sel::key("v"), "# not a heading\n- nor an item", s); });
  EXPECT_NE(d.dump().find("\"# not a heading\\n- nor an item\""), std::string::npos) << d.dump();
}

TEST_F(TextTest, ClearIsSilentWhenEmpty) {
  open([](const auto& s) { return sel::text(sel::key("t"), "words here", s); });
  int told = 0;
  auto sub = d.app().observe(selection, [&] { ++told; });
  selection.update([](sel::Selection& x, kit::Context<sel::Selection>& cx) { x.clear(cx); });
  d.run_until_parked();
  EXPECT_EQ(told, 0);
  drag(at(0, 0), at(0, 5));
  told = 0;
  selection.update([](sel::Selection& x, kit::Context<sel::Selection>& cx) { x.clear(cx); });
  d.run_until_parked();
  EXPECT_EQ(told, 1);
  EXPECT_EQ(s().selected_text(), "");
  EXPECT_FALSE(highlighted(0));
}

TEST_F(TextTest, ReferencesAreClickedAndBadSpansSkipped) {
  std::vector<sel::RefTarget> clicked;
  const std::string text = "see cab-3 and ask 4 on cab-9\n\n\xC3\xA9t\xC3\xA9";
  auto bead = [](std::string n) { return sel::RefTarget{sel::RefTarget::Bead{std::move(n)}}; };
  std::vector<sel::RefSpan> spans = {
      {bead("cab-3"), 0, {4, 9}},
      {sel::RefTarget{sel::RefTarget::Ask{"cab-9", 4, true}}, 0, {14, 28}},
      {bead("beyond"), 0, {20, 99}},   // past the block's end
      {bead("overlap"), 0, {8, 12}},   // over the first one
      {bead("nowhere"), 5, {0, 1}},    // no such block
      {bead("split"), 1, {1, 3}},      // inside a character
      {bead("empty"), 1, {2, 2}},
  };
  open([&](const auto& s) {
    return sel::text_with_refs(12, text, spans, [&](const sel::RefTarget& t, kit::Window&, kit::App&) { clicked.push_back(t); }, s);
  });
  d.click_at(at(0, 5));
  d.click_at(at(0, 16));
  d.click_at(at(0, 11));  // "and": nothing
  d.click_at(at(1, 1));   // the split span's place: nothing
  ASSERT_EQ(clicked.size(), 2u);
  EXPECT_EQ(clicked[0], bead("cab-3"));
  EXPECT_EQ(clicked[1], (sel::RefTarget{sel::RefTarget::Ask{"cab-9", 4, true}}));
  // A drag over a reference selects; it does not follow it.
  drag(at(0, 0), at(0, 6));
  EXPECT_EQ(clicked.size(), 2u);
  EXPECT_EQ(s().selected_text(), "see ca");
}

TEST_F(TextTest, OnlyWebLinksReachTheOpener) {
  std::vector<std::string> opened;
  d.app().set_global(kit::Opener{[&](const std::string& u) { opened.push_back(u); }});
  open([](const auto& s) {
    return sel::text(sel::key("t"), "go https://a.example/x now\n\nor ftp://b.example or file:///etc\n\n```\nhttps://in.code\n```", s);
  });
  d.click_at(at(0, 8));
  d.click_at(at(1, 6));
  d.click_at(at(1, 22));
  d.click_at(at(2, 3));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://a.example/x"}));
}

TEST_F(TextTest, CodeCopyControlSaysCopiedForTwoSeconds) {
  open([](const auto& s) { return sel::text_with_code_copy(sel::key("c"), "run:\n\n```sh\nmake all\n```", "make all", s); });
  ASSERT_TRUE(d.click("code copy"));
  EXPECT_EQ(d.clipboard()->text, "make all");
  EXPECT_NE(d.dump().find("\"copied\""), std::string::npos);
  EXPECT_FALSE(s().anchor.has_value());  // the press on the control selected nothing
  d.advance(1900ms);
  EXPECT_NE(d.dump().find("\"copied\""), std::string::npos);
  d.advance(200ms);
  EXPECT_EQ(d.dump().find("\"copied\""), std::string::npos);
  EXPECT_NE(d.dump().find("\"copy\""), std::string::npos);
}

TEST_F(TextTest, PlainTextHasNoCopyControl) {
  open([](const auto& s) { return sel::text(sel::key("c"), "```\ncode\n```", s); });
  EXPECT_EQ(d.window().find("code copy"), nullptr);
}

TEST(Mono, LookedUpOnceAndInstalled) {
  kit::Driver d;
  const auto& a = sel::mono();
  EXPECT_EQ(&a, &sel::mono());
  if (a) {
    EXPECT_TRUE(kit::TextSystem::installed(*a));
  }
}

}  // namespace

#include <gtest/gtest.h>

#include "input/keys.h"
#include "input/line.h"
#include "input/view.h"
#include "kit/driver.h"

namespace {

using input::Line;
using kit::px;

struct OuterUp : kit::Action<OuterUp> {
  static constexpr std::string_view NAME = "test::OuterUp";
};
struct OuterDown : kit::Action<OuterDown> {
  static constexpr std::string_view NAME = "test::OuterDown";
};
struct OuterHome : kit::Action<OuterHome> {
  static constexpr std::string_view NAME = "test::OuterHome";
};

// A screen with one line, 300 points wide, inside an outer context whose bindings catch
// what the line declines.
struct Screen {
  kit::Entity<Line> line;
  std::vector<std::string>* log;
  std::optional<float> max_height;
  kit::Node render(kit::Window& w, kit::Context<Screen>&) {
    auto* l = log;
    return kit::div()
        .size_full()
        .key_context("Outer")
        .items_start()
        .on_action<OuterUp>([l](const OuterUp&, kit::Window&, kit::App&) { l->push_back("outer up"); })
        .on_action<OuterDown>([l](const OuterDown&, kit::Window&, kit::App&) { l->push_back("outer down"); })
        .on_action<OuterHome>([l](const OuterHome&, kit::Window&, kit::App&) { l->push_back("outer home"); })
        .child(kit::div().w(px(300)).p(px(10)).child(input::view(line, w, {"line", max_height})));
  }
};

// A driver with the line's keys and the outer bindings, a screen, the line focused.
class LineTest : public ::testing::Test {
 protected:
  void open(bool masked = false, std::optional<float> max_height = std::nullopt) {
    input::bind_keys(d.app());
    (void)kit::register_action<OuterUp>();
    (void)kit::register_action<OuterDown>();
    (void)kit::register_action<OuterHome>();
    (void)d.app().bind_keys({kit::KeyBinding("up", OuterUp{}, "Outer"), kit::KeyBinding("down", OuterDown{}, "Outer"),
                             kit::KeyBinding("secondary-home", OuterHome{}, "Outer")});
    line = masked ? Line::masked(d.app()) : Line::make(d.app());
    for (const char* e : {"submitted", "emptied"}) (void)e;
    subs.push_back(d.app().subscribe<input::Submitted>(line, [this](const input::Submitted&) { log.push_back("submitted"); }));
    subs.push_back(d.app().subscribe<input::Emptied>(line, [this](const input::Emptied&) { log.push_back("emptied"); }));
    subs.push_back(d.app().subscribe<input::Pasted>(line, [this](const input::Pasted& p) {
      log.push_back("pasted " + p.image.format + " " + p.image.bytes);
    }));
    d.open<Screen>([&](kit::Window&, kit::App& a) { return a.make_value(Screen{line, &log, max_height}); });
    line.read().focus.focus(d.window());
    d.run_until_parked();
  }
  const Line& l() { return line.read(); }
  std::string text() { return l().value(); }
  kit::TextRange sel() { return l().selected; }
  template <class F>
  void edit(F f) {
    line.update([&](Line& x, kit::Context<Line>& cx) { f(x, cx); });
    d.run_until_parked();
  }
  void set(std::string t) {
    edit([&](Line& x, kit::Context<Line>& cx) { x.set_text(std::move(t), cx); });
  }
  kit::Point at_byte(std::size_t b) {
    const auto& g = *l().geometry;
    const auto p = g.shaped->position_of(l().to_shown(b));
    return {g.origin.x + p.x + 0.5f, g.origin.y + p.y + g.shaped->line_height_at(0) / 2};
  }

  kit::Driver d;
  kit::Entity<Line> line;
  std::vector<std::string> log;
  std::vector<kit::Subscription> subs;
};

TEST_F(LineTest, TypingAndGraphemeSteps) {
  open();
  d.type("ab");
  EXPECT_EQ(text(), "ab");
  const std::string e_acute = "e\xCC\x81", thumbs = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
  set("a" + e_acute + thumbs + "z");
  d.press("left");
  d.press("left");
  EXPECT_EQ(sel(), (kit::TextRange{1 + e_acute.size(), 1 + e_acute.size()}));
  d.press("left");
  EXPECT_EQ(sel(), (kit::TextRange{1, 1}));
  d.press("shift-right");
  d.press("shift-right");
  EXPECT_EQ(l().selected_text(), e_acute + thumbs);
  d.press("right");  // collapses to the selection's end
  EXPECT_EQ(sel().start, 1 + e_acute.size() + thumbs.size());
  d.press("backspace");
  EXPECT_EQ(text(), "a" + e_acute + "z");
}

TEST_F(LineTest, WordStepsHomeEndAndDeletes) {
  open();
  set("alpha beta gamma");
  d.press("secondary-left");
  EXPECT_EQ(sel().end, 11u);
  d.press("secondary-shift-left");
  EXPECT_EQ(l().selected_text(), "beta ");
  d.press("home");
  EXPECT_EQ(sel(), (kit::TextRange{0, 0}));
  d.press("secondary-right");
  EXPECT_EQ(sel().end, 5u);
  d.press("shift-end");
  EXPECT_EQ(l().selected_text(), " beta gamma");
  d.press("end");
  d.press("secondary-backspace");
  EXPECT_EQ(text(), "alpha beta ");
  d.press("home");
  d.press("secondary-delete");
  EXPECT_EQ(text(), " beta ");
  d.press("delete");
  EXPECT_EQ(text(), "beta ");
  d.press("secondary-a");
  EXPECT_EQ(l().selected_text(), "beta ");
  EXPECT_EQ(d.primary(), "beta ");
}

TEST_F(LineTest, CutCopyPasteAndLineBreaks) {
  open();
  set("hello world");
  d.press("shift-home");
  d.press("secondary-c");
  EXPECT_EQ(d.clipboard()->text, "hello world");
  d.press("secondary-right");
  d.press("secondary-shift-right");  // " hello"? no: from 5 to 11
  d.press("secondary-x");
  EXPECT_EQ(d.clipboard()->text, " world");
  EXPECT_EQ(text(), "hello");
  d.set_clipboard({std::string("a\r\nb\rc"), std::nullopt});
  d.press("secondary-v");
  EXPECT_EQ(text(), "helloa\nb\nc");
  d.press("shift-enter");
  EXPECT_EQ(text(), "helloa\nb\nc\n");
  EXPECT_TRUE(log.empty());
}

TEST_F(LineTest, CopyWithNothingSelectedGoesOn) {
  open();
  set("words");
  // Nothing selected: the key is not the line's, so a binding outside may take it.
  EXPECT_FALSE(d.press("secondary-c"));
  EXPECT_FALSE(d.clipboard().has_value());
}

TEST_F(LineTest, MouseClickDragDoubleClickShiftClick) {
  open();
  set("one two three");
  d.click_at(at_byte(4));
  EXPECT_EQ(sel(), (kit::TextRange{4, 4}));
  // A drag from 4 to 7.
  d.window().mouse_down({kit::MouseButton::Left, at_byte(4), {}, 1});
  d.window().mouse_move({at_byte(7), kit::MouseButton::Left, {}});
  d.window().mouse_up({kit::MouseButton::Left, at_byte(7), {}, 1});
  d.run_until_parked();
  EXPECT_EQ(l().selected_text(), "two");
  EXPECT_EQ(d.primary(), "two");
  // A double click selects a word; dragging on extends by words.
  d.window().mouse_down({kit::MouseButton::Left, at_byte(1), {}, 2});
  EXPECT_EQ(l().selected_text(), "one");
  d.window().mouse_move({at_byte(9), kit::MouseButton::Left, {}});
  EXPECT_EQ(l().selected_text(), "one two three");
  d.window().mouse_up({kit::MouseButton::Left, at_byte(9), {}, 2});
  // A shift-click extends from the anchor.
  d.click_at(at_byte(4));
  kit::Modifiers shift;
  shift.shift = true;
  d.window().mouse_down({kit::MouseButton::Left, at_byte(7), shift, 1});
  d.window().mouse_up({kit::MouseButton::Left, at_byte(7), shift, 1});
  EXPECT_EQ(l().selected_text(), "two");
}

TEST_F(LineTest, EnterSubmitsOncePerPress) {
  open();
  d.type("x");
  d.press("enter");
  d.press("enter");
  EXPECT_EQ(log, (std::vector<std::string>{"submitted", "submitted"}));
  EXPECT_EQ(text(), "x");
}

TEST_F(LineTest, EnterWhileComposingCommits) {
  open();
  d.type("a");
  d.preedit("ni");
  EXPECT_EQ(text(), "ani");
  ASSERT_TRUE(l().marked.has_value());
  d.press("enter");
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(l().marked.has_value());
  EXPECT_EQ(text(), "ani");
  d.press("enter");
  EXPECT_EQ(log, (std::vector<std::string>{"submitted"}));
}

TEST_F(LineTest, PasteOfImagesAndText) {
  open();
  d.set_clipboard({std::nullopt, kit::ClipboardImage{"png", "PNGBYTES"}});
  d.press("secondary-v");
  EXPECT_EQ(log, (std::vector<std::string>{"pasted png PNGBYTES"}));
  log.clear();
  d.set_clipboard({std::string("words"), kit::ClipboardImage{"png", "PNGBYTES"}});
  d.press("secondary-v");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(text(), "words");
}

TEST_F(LineTest, BackspaceEmptiesOnlyAnEmptyLine) {
  open();
  d.press("backspace");
  EXPECT_EQ(log, (std::vector<std::string>{"emptied"}));
  log.clear();
  d.type("a");
  d.press("backspace");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(text(), "");
  // Composing into an empty line: the marked text is not nothing.
  d.preedit("k");
  d.press("backspace");
  EXPECT_TRUE(log.empty());
}

TEST_F(LineTest, SetTextTakeTextAndCursor) {
  open();
  d.preedit("zh");
  set("one\r\ntwo\rthree");
  EXPECT_EQ(text(), "one\ntwo\nthree");
  EXPECT_EQ(sel(), (kit::TextRange{13, 13}));
  EXPECT_FALSE(l().marked.has_value());
  std::string taken;
  edit([&](Line& x, kit::Context<Line>& cx) { taken = x.take_text(cx); });
  EXPECT_EQ(taken, "one\ntwo\nthree");
  EXPECT_EQ(text(), "");
  EXPECT_EQ(sel(), (kit::TextRange{0, 0}));
  set("a\xF0\x9F\x99\x82" "b");
  edit([&](Line& x, kit::Context<Line>& cx) { x.move_cursor_to(3, cx); });
  EXPECT_EQ(sel(), (kit::TextRange{1, 1}));
  edit([&](Line& x, kit::Context<Line>& cx) { x.move_cursor_to(99, cx); });
  EXPECT_EQ(sel(), (kit::TextRange{6, 6}));
}

TEST_F(LineTest, SamePlaceholderDrawsNoFrame) {
  open();
  edit([&](Line& x, kit::Context<Line>& cx) { x.set_placeholder("Filter", cx); });
  EXPECT_NE(d.dump().find("\"Filter\""), std::string::npos);
  const auto frames = d.window().frames();
  edit([&](Line& x, kit::Context<Line>& cx) { x.set_placeholder("Filter", cx); });
  edit([&](Line& x, kit::Context<Line>& cx) { x.set_revealed(false, cx); });
  EXPECT_EQ(d.window().frames(), frames);
}

TEST_F(LineTest, OffsetsFromOutsideStayOnCharacters) {
  open();
  set("\xF0\x9F\x99\x82\xF0\x9F\x99\x82");  // two 4-byte characters
  // An input method's range inside a character, and past the end.
  edit([&](Line& x, kit::Context<Line>& cx) { x.replace_and_mark(kit::TextRange{5, 99}, "k", kit::TextRange{0, 9}, cx); });
  EXPECT_EQ(text(), "\xF0\x9F\x99\x82k");
  EXPECT_EQ(l().marked, (kit::TextRange{4, 5}));
  EXPECT_EQ(sel(), (kit::TextRange{4, 5}));
  edit([&](Line& x, kit::Context<Line>& cx) { x.replace(kit::TextRange{7, 1}, "", cx); });
  EXPECT_EQ(text(), "");
  edit([&](Line& x, kit::Context<Line>& cx) { x.select(3, 1, cx); });
  EXPECT_EQ(sel(), (kit::TextRange{0, 0}));
}

TEST_F(LineTest, RowsDeclineAtTheEnds) {
  open();
  set("first\nsecond\nthird");
  d.press("up");
  EXPECT_GT(sel().end, 6u);  // on the row "second"
  EXPECT_LE(sel().end, 12u);
  d.press("up");
  d.press("up");
  EXPECT_EQ(log, (std::vector<std::string>{"outer up"}));
  EXPECT_LE(sel().end, 5u);
  d.press("down");
  d.press("down");
  d.press("down");
  EXPECT_EQ(log, (std::vector<std::string>{"outer up", "outer down"}));
  // The window's keys are not the line's.
  d.press("secondary-home");
  EXPECT_EQ(log.back(), "outer home");
}

TEST_F(LineTest, RowsDeclineBeforeLayout) {
  open();
  edit([&](Line& x, kit::Context<Line>& cx) { x.set_text("a\nb", cx); });
  // Not drawn since: the shaping on hand is of another text.
  line.update([&](Line& x, kit::Context<Line>& cx) { x.set_text("c\nd\ne", cx); });
  d.window().key_down({*kit::Keystroke::parse("up"), false});
  EXPECT_EQ(log, (std::vector<std::string>{"outer up"}));
}

TEST_F(LineTest, GrowsToItsLimitThenScrollsToTheCaret) {
  open(false, 40.f);
  set("1\n2\n3\n4\n5\n6\n7\n8");
  auto box = *d.bounds("line");
  EXPECT_LE(box.h, 40.f);
  const auto& g = *l().geometry;
  EXPECT_GT(g.scroll, 0.f);
  const auto caret = g.shaped->position_of(l().to_shown(l().caret()));
  EXPECT_LE(g.origin.y + caret.y + g.shaped->line_height_at(0), box.bottom() + 0.5f);
  d.press("home");
  for (int i = 0; i < 7; ++i) d.press("up");
  EXPECT_EQ(l().geometry->scroll, 0.f);
}

class MaskedTest : public LineTest {};

TEST_F(MaskedTest, SecretsStayInTheLine) {
  open(true);
  d.type("pa55");
  const std::string dump = d.dump();
  EXPECT_EQ(dump.find("pa55"), std::string::npos);
  EXPECT_NE(dump.find("\"\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\""), std::string::npos);
  d.set_clipboard({std::string("before"), std::nullopt});
  for (bool revealed : {false, true}) {
    edit([&](Line& x, kit::Context<Line>& cx) { x.set_revealed(revealed, cx); });
    d.press("secondary-a");
    EXPECT_TRUE(d.press("secondary-c"));
    EXPECT_TRUE(d.press("secondary-x"));
    EXPECT_EQ(d.clipboard()->text, "before");
    EXPECT_EQ(text(), "pa55");
  }
  EXPECT_FALSE(d.primary().has_value());
  EXPECT_FALSE(d.window().ime_surrounding().has_value());
  EXPECT_TRUE(d.window().ime_hints().secret);
  edit([&](Line& x, kit::Context<Line>& cx) { x.set_revealed(true, cx); });
  EXPECT_NE(d.dump().find("\"pa55\""), std::string::npos);
}

TEST_F(LineTest, PlainLineGivesSurroundingText) {
  open();
  d.type("hi");
  auto around = d.window().ime_surrounding();
  ASSERT_TRUE(around.has_value());
  EXPECT_EQ(around->first, "hi");
  EXPECT_FALSE(d.window().ime_hints().secret);
  auto r = d.window().ime_cursor_rect();
  ASSERT_TRUE(r.has_value());
  EXPECT_GT(r->h, 0.f);
}

}  // namespace

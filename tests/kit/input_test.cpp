#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/driver.h"

using kit::div;
using kit::px;
using namespace std::chrono_literals;

namespace {

// A text line stand-in that speaks the input-method protocol over a plain string.
struct Line : kit::InputHandler {
  std::string text_;
  kit::TextRange sel{0, 0};
  std::optional<kit::TextRange> marked;
  std::string text() override { return text_; }
  kit::TextRange selected_range() override { return sel; }
  std::optional<kit::TextRange> marked_range() override { return marked; }
  void replace_text(std::optional<kit::TextRange> r, const std::string& t, kit::Window&, kit::App&) override {
    auto range = r.value_or(sel);
    text_.replace(range.start, range.end - range.start, t);
    sel = {range.start + t.size(), range.start + t.size()};
    marked.reset();
  }
  void replace_and_mark(std::optional<kit::TextRange> r, const std::string& t, std::optional<kit::TextRange> s,
                        kit::Window&, kit::App&) override {
    auto range = r.value_or(sel);
    text_.replace(range.start, range.end - range.start, t);
    marked = kit::TextRange{range.start, range.start + t.size()};
    auto in = s.value_or(kit::TextRange{t.size(), t.size()});
    sel = {range.start + in.start, range.start + in.end};
  }
  void unmark(kit::Window&, kit::App&) override { marked.reset(); }
  std::optional<kit::Rect> bounds_for(kit::TextRange r) override {
    return kit::Rect{10.f + static_cast<float>(r.start) * 7, 20, 1, 16};
  }
};

struct Board {
  std::vector<std::string>* log;
  kit::FocusHandle outer_focus, line_focus;
  std::shared_ptr<Line> line = std::make_shared<Line>();
  bool stop_inner = false;
  bool prevent = false;
  kit::Node render(kit::Window&, kit::Context<Board>&) {
    auto* l = log;
    bool stop = stop_inner, prev = prevent;
    return div()
        .size_full()
        .flex_col()
        .child(div()
                   .with_id("card")
                   .track_focus(outer_focus)
                   .focusable()
                   .p(px(10))
                   .on_any_mouse_down([l](const kit::MouseDownEvent& e, kit::Window&, kit::App&) {
                     l->push_back("card down " + std::to_string(e.click_count));
                   })
                   .on_click([l](const kit::ClickEvent& e, kit::Window&, kit::App&) {
                     l->push_back("card click " + std::to_string(e.click_count()));
                   })
                   .on_hover([l](bool on, kit::Window&, kit::App&) { l->push_back(on ? "card in" : "card out"); })
                   .child(div()
                              .with_id("button")
                              .w(px(40))
                              .h(px(20))
                              .cursor(kit::Cursor::Pointer)
                              .on_any_mouse_down([l, stop, prev](const kit::MouseDownEvent&, kit::Window& w, kit::App&) {
                                l->push_back("button down");
                                if (stop) w.stop_propagation();
                                if (prev) w.prevent_default();
                              })
                              .on_mouse_up(kit::MouseButton::Left,
                                           [l](const kit::MouseUpEvent&, kit::Window&, kit::App&) { l->push_back("button up"); })
                              .on_click([l](const kit::ClickEvent&, kit::Window&, kit::App&) { l->push_back("button click"); })
                              .tooltip([](kit::Window&, kit::App&) {
                                return div().with_id("tip").p(px(4)).bg(kit::rgb(0xfbfaf8)).child(kit::text("Send ↵"));
                              })))
        .child(div()
                   .with_id("line")
                   .h(px(30))
                   .w(px(200))
                   .track_focus(line_focus)
                   .focusable()
                   .input_handler(line)
                   .on_drop([l](const std::vector<std::string>& paths, kit::Window&, kit::App&) {
                     for (auto& p : paths) l->push_back("dropped " + p);
                   }));
  }
};

struct InputFixture : ::testing::Test {
  kit::Driver d;
  std::vector<std::string> log;
  kit::Entity<Board> view;
  void SetUp() override {
    d.open<Board>([&](kit::Window&, kit::App& a) { return view = a.make_value(Board{&log}); });
  }
  Board& b() { return const_cast<Board&>(view.read()); }
  void set(bool stop, bool prevent) {
    view.update([&](Board& v, kit::Context<Board>& cx) {
      v.stop_inner = stop;
      v.prevent = prevent;
      cx.notify();
    });
    d.run_until_parked();
  }
};

TEST_F(InputFixture, MouseEventsBubbleAndClicksGoToEveryPressedElement) {
  d.click("button");
  EXPECT_EQ(log, (std::vector<std::string>{"card in", "button down", "card down 1", "button up", "button click",
                                           "card click 1"}));
  EXPECT_EQ(d.window().cursor(), kit::Cursor::Pointer);
}

TEST_F(InputFixture, StopPropagationAndPreventDefault) {
  set(true, false);
  d.click("button");
  EXPECT_EQ(std::count(log.begin(), log.end(), "card down 1"), 0);
  EXPECT_TRUE(b().outer_focus.is_focused(d.window()));  // the default still focuses the card
  d.window().focus(d.window().own_focus());
  set(false, true);
  log.clear();
  d.click("button");
  EXPECT_EQ(std::count(log.begin(), log.end(), "card down 1"), 1);
  EXPECT_FALSE(b().outer_focus.is_focused(d.window()));
}

TEST_F(InputFixture, ClickCountsArePassedOn) {
  d.click("card", 0, kit::MouseButton::Left, 2);
  EXPECT_NE(std::find(log.begin(), log.end(), "card click 2"), log.end());
}

TEST_F(InputFixture, AClickNeedsThePressAndTheReleaseOnTheElement) {
  d.mouse_down("button");
  d.mouse_up("line");
  EXPECT_EQ(std::count(log.begin(), log.end(), "button click"), 0);
}

TEST_F(InputFixture, HoverEnterAndLeave) {
  d.hover("button");
  d.hover("line");
  d.hover("card");
  d.leave();
  EXPECT_EQ(log, (std::vector<std::string>{"card in", "card out", "card in", "card out"}));
}

TEST_F(InputFixture, TooltipsShowAfterThePointerRestsAndHideWhenItLeaves) {
  d.hover("button");
  d.advance(400ms);
  EXPECT_FALSE(d.window().tooltip_shown());
  d.advance(100ms);
  ASSERT_TRUE(d.window().tooltip_shown());
  auto dump = d.dump();
  EXPECT_NE(dump.find("tooltip\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"Send ↵\""), std::string::npos);
  // Inside the window, below the pointer.
  auto* tip = d.window().tooltip_root();
  ASSERT_NE(tip, nullptr);
  EXPECT_GE(tip->rect.x, 0);
  EXPECT_GT(tip->rect.y, d.bounds("button")->y);
  d.hover("line");
  EXPECT_FALSE(d.window().tooltip_shown());
  // Moving off before the delay cancels it.
  d.hover("button");
  d.advance(300ms);
  d.hover("line");
  d.advance(1s);
  EXPECT_FALSE(d.window().tooltip_shown());
}

TEST_F(InputFixture, FilesDropOnTheElementThatTakesThem) {
  EXPECT_TRUE(d.drop("line", {"/tmp/a.png", "/tmp/b c.txt"}));
  EXPECT_EQ(log, (std::vector<std::string>{"dropped /tmp/a.png", "dropped /tmp/b c.txt"}));
  log.clear();
  EXPECT_FALSE(d.drop("button", {"/tmp/x"}));
  EXPECT_TRUE(log.empty() || log.back() != "dropped /tmp/x");
  EXPECT_TRUE(d.window().can_drop(d.bounds("line")->center()));
  EXPECT_FALSE(d.window().can_drop(d.bounds("button")->center()));
}

TEST_F(InputFixture, TypingAndTheInputMethodReachTheFocusedElement) {
  d.type("ab");
  EXPECT_EQ(b().line->text_, "");  // nothing has the focus yet
  d.click("line");
  d.type("Hi ");
  EXPECT_EQ(b().line->text_, "Hi ");
  d.preedit("ni", kit::TextRange{2, 2});
  EXPECT_EQ(b().line->text_, "Hi ni");
  EXPECT_EQ(b().line->marked, (kit::TextRange{3, 5}));
  auto caret = d.window().ime_cursor_rect();
  ASSERT_TRUE(caret);
  EXPECT_EQ(caret->x, 10 + 5 * 7);
  d.preedit("にほ");
  EXPECT_EQ(b().line->text_, "Hi にほ");
  d.commit("日本");
  EXPECT_EQ(b().line->text_, "Hi 日本");
  EXPECT_FALSE(b().line->marked);
  d.preedit("x");
  d.preedit("");  // cancelled: the pre-edit text goes
  EXPECT_EQ(b().line->text_, "Hi 日本");
  EXPECT_TRUE(d.window().ime_enabled());
}

TEST_F(InputFixture, FocusHandlesKnowWhatTheyContainAndMovesCanBeDeferred) {
  auto& w = d.window();
  w.focus(b().line_focus);
  d.run_until_parked();
  EXPECT_TRUE(b().line_focus.is_focused(w));
  EXPECT_TRUE(w.own_focus().contains_focused(w));  // the root holds everything
  EXPECT_FALSE(b().outer_focus.contains_focused(w));
  view.update([&](Board& v, kit::Context<Board>& cx) {
    cx.app().window(w.handle())->defer_focus(v.outer_focus);
    EXPECT_TRUE(v.line_focus.is_focused(w));  // not yet
  });
  d.run_until_parked();
  EXPECT_TRUE(b().outer_focus.is_focused(w));
}

// A form of three focusable controls among a plain one, and one control outside it.
struct Form {
  kit::FocusHandle within;
  int pressed = 0;
  kit::Node render(kit::Window&, kit::Context<Form>&) {
    auto control = [](const char* id) {
      return div().with_id(id).w(px(40)).h(px(20)).track_focus(kit::FocusHandle::named(id)).focusable();
    };
    return div()
        .size_full()
        .flex_col()
        .child(div().with_id("form").flex_col().track_focus(within)
                   .child(control("one"))
                   .child(div().with_id("plain").h(px(20)))
                   .child(control("two").on_click([this](const kit::ClickEvent&, kit::Window&, kit::App&) { ++pressed; }))
                   .child(control("three")))
        .child(control("outside"));
  }
};

TEST(FocusSteps, TabOrderWithinAnElementGoesRoundAndAPressRunsTheClick) {
  kit::Driver d;
  kit::Entity<Form> view;
  d.open<Form>([&](kit::Window&, kit::App& a) {
    view = a.make_value(Form{});
    return view;
  });
  kit::Window& w = d.window();
  const kit::FocusHandle within = view.read().within;
  auto at = [&](const char* id) { return kit::FocusHandle::named(id).is_focused(w); };
  EXPECT_EQ(kit::FocusHandle::named("one"), kit::FocusHandle::named("one"));
  EXPECT_NE(kit::FocusHandle::named("one").id(), kit::FocusHandle::named("two").id());
  ASSERT_TRUE(w.step_focus(within, 1));
  EXPECT_TRUE(at("one")) << "from outside, the first";
  w.step_focus(within, 1);
  EXPECT_TRUE(at("two")) << "the plain element is passed";
  w.step_focus(within, 1);
  w.step_focus(within, 1);
  EXPECT_TRUE(at("one")) << "round past the last, never outside";
  w.step_focus(within, -1);
  EXPECT_TRUE(at("three"));
  EXPECT_FALSE(w.press_focused()) << "no click to run";
  w.step_focus(within, -1);
  EXPECT_TRUE(w.press_focused());
  EXPECT_EQ(view.read().pressed, 1);
  // A named handle keeps the focus across redraws, and a press of the pointer takes it.
  d.window().request_redraw();
  d.run_until_parked();
  EXPECT_TRUE(at("two"));
  ASSERT_TRUE(d.click("outside"));
  EXPECT_TRUE(at("outside"));
  w.step_focus(within, -1);
  EXPECT_TRUE(at("three")) << "from outside, backwards, the last";
}

TEST(Clipboard, HoldsTextAndImages) {
  kit::Driver d;
  d.app().clipboard().write_text("copied words");
  EXPECT_EQ(d.clipboard()->text, "copied words");
  d.set_clipboard(kit::ClipboardItem{std::nullopt, kit::ClipboardImage{"png", "\x89PNG..."}});
  auto item = d.app().clipboard().read();
  ASSERT_TRUE(item && item->image);
  EXPECT_EQ(item->image->format, "png");
  EXPECT_FALSE(item->text);
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/driver.h"

namespace {

struct Quit : kit::Action<Quit> {
  static constexpr std::string_view NAME = "test::Quit";
};
struct Next : kit::Action<Next> {
  static constexpr std::string_view NAME = "test::Next";
};
struct Up : kit::Action<Up> {
  static constexpr std::string_view NAME = "test::Up";
};
struct Pick : kit::Action<Pick> {
  static constexpr std::string_view NAME = "test::Pick";
  int n = 0;
  bool operator==(const Pick& other) const { return n == other.n; }
  static util::Result<Pick> build(const json::Value& v) {
    if (!v.is_number()) return util::err("a pick takes a number");
    Pick p;
    p.n = static_cast<int>(v.as_double());
    return p;
  }
};
struct Impostor : kit::Action<Impostor> {
  static constexpr std::string_view NAME = "test::Quit";
};

TEST(Keystrokes, ReadTheWrittenForms) {
  struct Case {
    const char* text;
    bool ctrl, alt, shift;
    const char* key;
  };
  const Case cases[] = {
      {"secondary-shift-l", true, false, true, "l"}, {"secondary-,", true, false, false, ","},
      {"shift-tab", false, false, true, "tab"},      {"?", false, false, false, "?"},
      {"+", false, false, false, "+"},               {"enter", false, false, false, "enter"},
      {"secondary--", true, false, false, "-"},      {"-", false, false, false, "-"},
      {"secondary-=", true, false, false, "="},      {"alt-Q", false, true, false, "q"},
      {"ctrl-pageup", true, false, false, "pageup"},
  };
  for (const auto& c : cases) {
    auto k = kit::Keystroke::parse(c.text);
    ASSERT_TRUE(k) << c.text;
    EXPECT_EQ(k->mods.control, c.ctrl) << c.text;
    EXPECT_EQ(k->mods.alt, c.alt) << c.text;
    EXPECT_EQ(k->mods.shift, c.shift) << c.text;
    EXPECT_EQ(k->key, c.key) << c.text;
  }
  for (const char* bad : {"", "hyper-x", "secondary-", "secondary-bogus"}) {
    EXPECT_FALSE(kit::Keystroke::parse(bad)) << bad;
  }
  EXPECT_EQ(kit::Keystroke::parse("ctrl-shift-l")->text(), "secondary-shift-l");
}

TEST(Keystrokes, ShiftedCharactersMatchByTheCharacterTheyProduce) {
  auto key = [](const char* t) { return *kit::Keystroke::parse(t); };
  struct Case {
    const char* binding;
    kit::Keystroke pressed;
    bool matches;
  };
  kit::Keystroke shift_q;  // shift-/ on a US keyboard, as the system reports it
  shift_q.key = "?";
  shift_q.mods.shift = true;
  kit::Keystroke ctrl_shift_plus;
  ctrl_shift_plus.key = "+";
  ctrl_shift_plus.mods.shift = true;
  ctrl_shift_plus.mods.control = true;
  const Case cases[] = {
      {"?", shift_q, true},
      {"secondary-+", ctrl_shift_plus, true},
      {"+", ctrl_shift_plus, false},
      {"secondary-shift-l", key("secondary-shift-l"), true},
      {"secondary-l", key("secondary-shift-l"), false},  // letters keep their shift
      {"l", key("shift-l"), false},
      {"shift-tab", key("tab"), false},
      {"tab", key("shift-tab"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kit::keystroke_matches(key(c.binding), c.pressed), c.matches) << c.binding << " / " << c.pressed.text();
  }
}

TEST(Actions, AreRegisteredOnceByNameAndBuiltFromJson) {
  ASSERT_TRUE(kit::register_action<Quit>());
  EXPECT_TRUE(kit::register_action<Quit>());  // the same type again is harmless
  EXPECT_FALSE(kit::register_action<Impostor>());
  ASSERT_TRUE(kit::register_action<Pick>());
  auto q = kit::build_action("test::Quit", json::Value::object({{"ignored", 1}}));
  ASSERT_TRUE(q);
  EXPECT_TRUE((*q)->equals(Quit{}));
  auto p = kit::build_action("test::Pick", json::Value(3));
  ASSERT_TRUE(p);
  Pick three;
  three.n = 3;
  EXPECT_TRUE((*p)->equals(three));
  EXPECT_FALSE(kit::build_action("test::Pick", json::Value("x")));
  EXPECT_FALSE(kit::build_action("test::Nothing", json::Value()));
}

// A view with a nested element in the "Line" context, bindings in several contexts and
// listeners that record the order they ran in.
struct Keys {
  std::vector<std::string>* log;
  kit::FocusHandle inner;
  bool inner_declines = false;
  kit::Node render(kit::Window&, kit::Context<Keys>&) {
    auto* l = log;
    bool decline = inner_declines;
    return kit::div()
        .key_context("Outer")
        .size_full()
        .capture_action<Next>([l](const Next&, kit::Window&, kit::App&) { l->push_back("outer capture"); })
        .capture_action<Next>([l](const Next&, kit::Window& w, kit::App&) {
          l->push_back("outer capture lets go");
          w.propagate();
        })
        .on_action<Next>([l](const Next&, kit::Window&, kit::App&) { l->push_back("outer bubble"); })
        .on_action<Up>([l](const Up&, kit::Window&, kit::App&) { l->push_back("outer up"); })
        .child(kit::div()
                   .with_id("inner")
                   .key_context("Line")
                   .track_focus(inner)
                   .focusable()
                   .size(kit::px(50))
                   .on_action<Up>([l, decline](const Up&, kit::Window& w, kit::App&) {
                     l->push_back("line up");
                     if (decline) w.propagate();
                   }));
  }
};

TEST(KeyBindings, ContextsMatchInnermostFirstAndDeclinedHandlersPassToTheNextBinding) {
  kit::Driver d;
  std::vector<std::string> log;
  auto& app = d.app();
  ASSERT_TRUE(app.bind_keys({
      kit::KeyBinding("up", Up{}, "Line"),
      kit::KeyBinding("up", Next{}, "Outer"),
      kit::KeyBinding("up", Quit{}),
  }));
  int quits = 0;
  auto sub = app.on_action<Quit>([&](const Quit&, kit::App&) { ++quits; });
  kit::Entity<Keys> view;
  auto& w = d.open<Keys>([&](kit::Window&, kit::App& a) {
    view = a.make_value(Keys{&log, {}, false});
    return view;
  });
  w.focus(view.read().inner);
  d.run_until_parked();
  EXPECT_TRUE(d.press("up"));
  EXPECT_EQ(log, (std::vector<std::string>{"line up"}));

  // The line declines: the up listener on the outer element hears Up, then stops it.
  log.clear();
  view.update([](Keys& k, kit::Context<Keys>& cx) {
    k.inner_declines = true;
    cx.notify();
  });
  d.run_until_parked();
  EXPECT_TRUE(d.press("up"));
  EXPECT_EQ(log, (std::vector<std::string>{"line up", "outer up"}));

  // Without the line's focus, Up in "Line" does not apply: the "Outer" binding sends Next.
  log.clear();
  w.focus(w.own_focus());
  d.run_until_parked();
  EXPECT_TRUE(d.press("up"));
  EXPECT_EQ(log, (std::vector<std::string>{"outer capture"}));
  EXPECT_EQ(quits, 0);
}

TEST(KeyBindings, ContextFreeBindingsActLastAndApplicationHandlersTakeThem) {
  kit::Driver d;
  std::vector<std::string> log;
  ASSERT_TRUE(d.app().bind_keys({kit::KeyBinding("secondary-q", Quit{}), kit::KeyBinding("?", Next{}, "Outer")}));
  int quits = 0;
  auto sub = d.app().on_action<Quit>([&](const Quit&, kit::App&) { ++quits; });
  d.open<Keys>([&](kit::Window&, kit::App& a) { return a.make_value(Keys{&log, {}, false}); });
  EXPECT_TRUE(d.press("secondary-q"));
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(d.press("shift-/"));  // "?" by the character it types
  EXPECT_EQ(log, (std::vector<std::string>{"outer capture"}));
  EXPECT_FALSE(d.press("secondary-w"));
}

TEST(KeyBindings, AnApplicationHandlerThatDeclinesLeavesTheKeyUntaken) {
  kit::Driver d;
  ASSERT_TRUE(d.app().bind_keys({kit::KeyBinding("secondary-q", Quit{})}));
  bool decline = true;
  int heard = 0;
  auto sub = d.app().on_action<Quit>([&](const Quit&, kit::App& app) {
    ++heard;
    if (decline) app.decline();
  });
  d.open<Keys>([&](kit::Window&, kit::App& a) { return a.make_value(Keys{nullptr, {}, false}); });
  EXPECT_FALSE(d.press("secondary-q"));
  EXPECT_FALSE(d.app().dispatch_app_action(Quit{}));
  // A second handler that takes it makes the dispatch taken, whatever the first said.
  auto taker = d.app().on_action<Quit>([&](const Quit&, kit::App&) { ++heard; });
  EXPECT_TRUE(d.press("secondary-q"));
  taker.reset();
  decline = false;
  EXPECT_TRUE(d.press("secondary-q"));
  EXPECT_EQ(heard, 5);
}

TEST(KeyBindings, BadKeysAreReportedAndTheRestAreBound) {
  kit::Keymap m;
  auto st = m.add({kit::KeyBinding("secondary-x", Quit{}), kit::KeyBinding("hyper-q", Quit{})});
  EXPECT_FALSE(st);
  EXPECT_NE(st.error().find("hyper"), std::string::npos);
  EXPECT_EQ(m.all().size(), 1u);
  EXPECT_EQ(m.keys_for("test::Quit").size(), 1u);
}

}  // namespace

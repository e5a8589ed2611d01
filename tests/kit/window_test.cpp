#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kit/driver.h"

namespace {

struct Panel {
  int clicks = 0;
  bool may_close = false;
  std::vector<std::string>* log = nullptr;
  kit::Node render(kit::Window&, kit::Context<Panel>& cx) {
    auto self = cx.weak();
    return kit::div()
        .flex_col()
        .size_full()
        .bg(kit::rgb(0xfbfaf8))
        .child(kit::text("clicked " + std::to_string(clicks)).with_id("count"))
        .child(kit::div()
                   .with_id("settings back")
                   .p(kit::px(4))
                   .bg(kit::rgb(0xe0dcd4))
                   .hover([](kit::Style& s) { s.background = kit::rgb(0x112233); })
                   .on_click([self](const kit::ClickEvent&, kit::Window&, kit::App&) {
                     self.update([](Panel& p, kit::Context<Panel>& cx) {
                       ++p.clicks;
                       cx.notify();
                     });
                   })
                   .child(kit::text("Back")));
  }
};

kit::Window& open_panel(kit::Driver& d, kit::Entity<Panel>& view) {
  return d.open<Panel>([&](kit::Window& w, kit::App& a) {
    view = a.make_value(Panel{});
    w.on_should_close([v = view.downgrade()](kit::Window&, kit::App&) {
      auto e = v.upgrade();
      return e && e->read().may_close;
    });
    return view;
  });
}

TEST(Windows, OpenWithOptionsAndFailWithASentence) {
  kit::Driver d;
  d.fail_next_open("no display");
  auto r = d.app().open_window<Panel>({}, [](kit::Window&, kit::App& a) { return a.make_value(Panel{}); });
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "no display");
  kit::WindowOptions o;
  o.size = {960, 640};
  o.title = "cabwright";
  auto ok = d.app().open_window<Panel>(o, [](kit::Window&, kit::App& a) { return a.make_value(Panel{}); });
  ASSERT_TRUE(ok);
  d.run_until_parked();
  auto* w = d.app().window(*ok);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), (kit::Size{960, 640}));
  EXPECT_TRUE(w->visible());
  EXPECT_TRUE(w->active());  // focus on open
}

TEST(Windows, ClicksByIdChangeStateAndTheTreeIsRedrawn) {
  kit::Driver d;
  kit::Entity<Panel> view;
  open_panel(d, view);
  EXPECT_NE(d.dump().find("text #\"count\" \"clicked 0\""), std::string::npos) << d.dump();
  EXPECT_TRUE(d.click("settings back"));
  EXPECT_TRUE(d.click("settings back"));
  EXPECT_EQ(view.read().clicks, 2);
  EXPECT_NE(d.dump().find("\"clicked 2\""), std::string::npos);
  EXPECT_FALSE(d.click("no such id"));
}

TEST(Windows, ACloseRequestMayBeRefused) {
  kit::Driver d;
  kit::Entity<Panel> view;
  auto& w = open_panel(d, view);
  int closed = 0;
  auto sub = d.app().on_window_closed([&] { ++closed; });
  w.request_close();
  d.run_until_parked();
  ASSERT_TRUE(d.has_window());
  EXPECT_EQ(closed, 0);
  view.update([](Panel& p, kit::Context<Panel>&) { p.may_close = true; });
  d.window().request_close();
  d.run_until_parked();
  EXPECT_FALSE(d.has_window());
  EXPECT_EQ(closed, 1);
}

TEST(Windows, ActivationAndAppearanceObserversHearChanges) {
  kit::Driver d;
  kit::Entity<Panel> view;
  auto& w = open_panel(d, view);
  std::vector<std::string> seen;
  auto a = w.observe_activation([&](kit::Window& w, kit::App&) { seen.push_back(w.active() ? "active" : "inactive"); });
  auto b = w.observe_appearance([&](kit::Window& w, kit::App&) {
    seen.push_back(w.appearance() == kit::Appearance::Dark ? "dark" : "light");
  });
  d.set_active(false);
  d.set_appearance(kit::Appearance::Dark);
  d.set_appearance(kit::Appearance::Dark);  // no change, no call
  d.set_active(true);
  d.set_active(true);  // told twice by the system: heard once
  EXPECT_EQ(seen, (std::vector<std::string>{"inactive", "dark", "active"}));
}

// The window goes at the end of the observer's update: nothing of it is touched after.
TEST(Windows, AnActivationObserverMayCloseItsWindow) {
  kit::Driver d;
  kit::Entity<Panel> view;
  auto& w = open_panel(d, view);
  view.update([](Panel& p, kit::Context<Panel>&) { p.may_close = true; });
  auto sub = w.observe_activation([](kit::Window& w, kit::App&) { w.request_close(); });
  d.set_active(false);
  d.run_until_parked();
  EXPECT_FALSE(d.has_window());
}

TEST(Windows, HideShowAndNextFrame) {
  kit::Driver d;
  kit::Entity<Panel> view;
  auto& w = open_panel(d, view);
  w.hide();
  EXPECT_FALSE(w.visible());
  w.show();
  EXPECT_TRUE(w.visible());
  auto before = w.frames();
  int ran = 0;
  w.on_next_frame([&](kit::Window& w, kit::App&) {
    ++ran;
    EXPECT_GT(w.frames(), before);
  });
  d.run_until_parked();
  EXPECT_EQ(ran, 1);
  d.run_until_parked();
  EXPECT_EQ(ran, 1);
}

TEST(Windows, HoverStylesFollowThePointer) {
  kit::Driver d;
  kit::Entity<Panel> view;
  open_panel(d, view);
  auto img = d.render();
  auto r = *d.bounds("settings back");
  auto at = [&](const QImage& i) { return i.pixelColor(static_cast<int>(r.x + 1), static_cast<int>(r.y + 1)); };
  EXPECT_EQ(at(img), QColor(0xe0, 0xdc, 0xd4));
  d.hover("settings back");
  EXPECT_EQ(at(d.render()), QColor(0x11, 0x22, 0x33));
  d.leave();
  EXPECT_EQ(at(d.render()), QColor(0xe0, 0xdc, 0xd4));
}

}  // namespace

namespace {

struct Pressable {
  kit::Node render(kit::Window&, kit::Context<Pressable>&) {
    return kit::div().size_full().child(kit::div()
                                            .with_id("key")
                                            .w(kit::px(40))
                                            .h(kit::px(40))
                                            .bg(kit::rgb(0x101010))
                                            .active([](kit::Style& s) { s.background = kit::rgb(0xd3602f); })
                                            .opacity(1));
  }
};

TEST(Windows, PressedStylesLastWhileTheButtonIsDown) {
  kit::Driver d;
  d.open<Pressable>([](kit::Window&, kit::App& a) { return a.make_value(Pressable{}); });
  auto c = d.bounds("key")->center();
  auto px = [&] { return d.render().pixelColor(static_cast<int>(c.x), static_cast<int>(c.y)); };
  EXPECT_EQ(px(), QColor(0x10, 0x10, 0x10));
  d.mouse_down("key");
  EXPECT_EQ(px(), QColor(0xd3, 0x60, 0x2f));
  d.mouse_up("key");
  EXPECT_EQ(px(), QColor(0x10, 0x10, 0x10));
}

TEST(Windows, AWindowClosedMeanwhileIsGoneFromItsHandle) {
  kit::Driver d;
  auto h = d.app().open_window<Pressable>({}, [](kit::Window&, kit::App& a) { return a.make_value(Pressable{}); });
  ASSERT_TRUE(h);
  d.run_until_parked();
  d.app().close_window(*h);
  d.run_until_parked();
  EXPECT_EQ(d.app().window(*h), nullptr);
  EXPECT_TRUE(d.app().windows().empty());
}

TEST(Text, MonospacePicksTheFirstInstalledFamily) {
  kit::Driver d;
  EXPECT_EQ(kit::TextSystem::monospace({"No Such Font 123", "DejaVu Sans Mono"}),
            kit::TextSystem::installed("DejaVu Sans Mono") ? "DejaVu Sans Mono"
                                                           : kit::TextSystem::monospace({}));
  EXPECT_FALSE(kit::TextSystem::monospace({"No Such Font 123"}).empty());
}

}  // namespace

namespace {

struct Painted {
  kit::Node render(kit::Window&, kit::Context<Painted>&) {
    return kit::div()
        .size_full()
        .bg(kit::rgb(0x000000))
        .items_start()
        .gap(kit::px(10))
        .p(kit::px(10))
        .child(kit::div().with_id("left border").size(kit::px(40)).bg(kit::rgb(0xffffff)).border_l(6).border_color(
            kit::rgb(0xff0000)))
        .child(kit::div().with_id("half").size(kit::px(40)).bg(kit::rgb(0xffffff)).opacity(0.5))
        .child(kit::div().with_id("round").size(kit::px(40)).bg(kit::rgb(0xffffff)).rounded_full())
        .child(kit::div().with_id("wash").size(kit::px(40)).bg(kit::rgba(0xffffff80)))
        .child(kit::div()
                   .with_id("clip")
                   .size(kit::px(40))
                   .overflow_hidden()
                   .child(kit::div().with_id("big").w(kit::px(200)).h(kit::px(40)).flex_none().bg(kit::rgb(0x00ff00))));
  }
};

TEST(Painting, BordersPerSideOpacityRadiiAlphaAndClipping) {
  kit::Driver d;
  d.open<Painted>([](kit::Window&, kit::App& a) { return a.make_value(Painted{}); });
  QImage shot = d.render();
  auto px = [&](const char* id, float dx, float dy) {
    auto r = *d.bounds(id);
    return shot.pixelColor(static_cast<int>(r.x + dx), static_cast<int>(r.y + dy));
  };
  EXPECT_EQ(px("left border", 2, 20), QColor(0xff, 0, 0));
  EXPECT_EQ(px("left border", 38, 20), QColor(0xff, 0xff, 0xff));
  EXPECT_NEAR(px("half", 20, 20).red(), 128, 3);
  EXPECT_EQ(px("round", 20, 20), QColor(0xff, 0xff, 0xff));
  EXPECT_EQ(px("round", 1, 1), QColor(0, 0, 0));  // the corner is cut away
  EXPECT_NEAR(px("wash", 20, 20).red(), 128, 3);
  EXPECT_EQ(px("clip", 20, 20), QColor(0, 0xff, 0));
  EXPECT_EQ(px("clip", 45, 20), QColor(0, 0, 0));  // outside the clipping box
}

// A root of its own style over the window, painted onto what was there before (red, as a
// window's last frame may be).
struct Ground {
  std::function<kit::Node()> root;
  kit::Node render(kit::Window&, kit::Context<Ground>&) { return root(); }
};

TEST(Painting, TheWindowsGroundIsWhiteWhereTheRootLeavesAnyOfItShowing) {
  struct Case {
    const char* what;
    std::function<kit::Node()> root;
    QColor corner, middle;
  };
  const std::vector<Case> cases = {
      {"no background", [] { return kit::div().size_full(); }, Qt::white, Qt::white},
      {"an opaque one over all", [] { return kit::div().size_full().bg(kit::rgb(0x202428)); }, QColor(0x20, 0x24, 0x28),
       QColor(0x20, 0x24, 0x28)},
      {"rounded corners", [] { return kit::div().size_full().bg(kit::rgb(0x202428)).rounded(12); }, Qt::white,
       QColor(0x20, 0x24, 0x28)},
      {"a wash", [] { return kit::div().size_full().bg(kit::rgba(0x00000080)); }, QColor(0x7f, 0x7f, 0x7f),
       QColor(0x7f, 0x7f, 0x7f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kit::Driver d;
    kit::Window& win = d.open<Ground>([&](kit::Window&, kit::App& a) { return a.make_value(Ground{c.root}); });
    QImage shot(static_cast<int>(win.size().w), static_cast<int>(win.size().h), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::red);
    QPainter p(&shot);
    win.paint(p);
    p.end();
    const auto near = [](QColor a, QColor b) {
      return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
             std::abs(a.blue() - b.blue()) <= 2;
    };
    EXPECT_TRUE(near(shot.pixelColor(0, 0), c.corner)) << shot.pixelColor(0, 0).name().toStdString();
    const QPoint middle(shot.width() / 2, shot.height() / 2);
    EXPECT_TRUE(near(shot.pixelColor(middle), c.middle)) << shot.pixelColor(middle).name().toStdString();
  }
}

}  // namespace

namespace {

struct Measured {
  kit::Rect* seen;
  std::size_t* lines;
  kit::Node render(kit::Window&, kit::Context<Measured>&) {
    auto* s = seen;
    auto* l = lines;
    return kit::div().size_full().p(kit::px(7)).child(
        kit::text("words that wrap over more than one line in a narrow box")
            .with_id("t")
            .w(kit::px(80))
            .on_layout([s, l](const kit::Node& n) {
              *s = n.rect;
              *l = n.shaped ? n.shaped->line_count() : 0;
            }));
  }
};

TEST(Windows, ElementsTellWhereTheyWereLaidOut) {
  kit::Driver d;
  kit::Rect seen;
  std::size_t lines = 0;
  d.open<Measured>([&](kit::Window&, kit::App& a) { return a.make_value(Measured{&seen, &lines}); });
  EXPECT_EQ(seen, *d.bounds("t"));
  EXPECT_EQ(seen.x, 7);
  EXPECT_GT(lines, 1u);
}

}  // namespace

namespace {

struct Padded {
  kit::Node render(kit::Window&, kit::Context<Padded>&) {
    return kit::div().size_full().bg(kit::rgb(0xffffff)).items_start().child(
        kit::text("Wide").with_id("padded").p(kit::rems(1)).text_color(kit::rgb(0x000000)));
  }
};

// The column of the leftmost dark pixel inside an element, or -1.
int first_ink(const QImage& shot, kit::Rect r) {
  for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
      if (shot.pixelColor(x, y).red() < 128) return x - static_cast<int>(r.x);
  return -1;
}

TEST(Painting, TextIsPaintedWhereItsPaddingPutItAtAnyRemSize) {
  for (float rem : {12.f, 16.f, 24.f}) {
    kit::Driver d;
    d.open<Padded>([rem](kit::Window& w, kit::App& a) {
      w.set_rem_size(rem);
      return a.make_value(Padded{});
    });
    QImage shot = d.render();
    int ink = first_ink(shot, *d.bounds("padded"));
    EXPECT_GE(ink, static_cast<int>(rem)) << rem;
    EXPECT_LT(ink, static_cast<int>(rem) + 4) << rem;
  }
}

// A long line, plain (drawn from its kept glyph runs, cut into parts) and with a stretch of
// its own (drawn through its layout).
struct LongLine {
  kit::Node render(kit::Window&, kit::Context<LongLine>&) {
    std::string words;
    for (int i = 0; i < 24; ++i) words += "wordy bead " + std::to_string(i) + " ";
    kit::TextRun all{.len = words.size(), .color = kit::rgb(0x000000)};
    return kit::div().size_full().bg(kit::rgb(0xffffff)).flex_col().items_start().child(
        kit::text(words).with_id("plain").nowrap().text_color(kit::rgb(0x000000))).child(
        kit::styled_text(words, {all}).with_id("styled").nowrap().text_color(kit::rgb(0x000000)));
  }
};

// The column of the rightmost dark pixel inside an element, or -1.
int last_ink(const QImage& shot, kit::Rect r) {
  for (int x = std::min(static_cast<int>(r.x + r.w), shot.width()) - 1; x >= static_cast<int>(r.x); --x)
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
      if (shot.pixelColor(x, y).red() < 128) return x - static_cast<int>(r.x);
  return -1;
}

TEST(Painting, ALineOfHundredsOfGlyphsIsDrawnToItsEnd) {
  kit::Driver d;
  d.resize({4000, 200});
  d.open<LongLine>([](kit::Window&, kit::App& a) { return a.make_value(LongLine{}); });
  QImage shot = d.render();
  const kit::Rect plain = *d.bounds("plain"), styled = *d.bounds("styled");
  ASSERT_GT(plain.w, 1500);  // well past the first 128 glyphs
  ASSERT_LT(plain.w, 4000);
  const int end = last_ink(shot, plain);
  EXPECT_GT(end, static_cast<int>(plain.w) - 12);
  EXPECT_NEAR(end, last_ink(shot, styled), 2);
}

}  // namespace

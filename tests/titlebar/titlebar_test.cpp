#include "titlebar/titlebar.h"

#include "kit/driver.h"
#include "kit/qt.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <thread>

namespace {

// A title strip that counts its presses and releases, as the window's own would.
struct Strip {
  int downs = 0;
  int ups = 0;
  kit::Node render(kit::Window&, kit::Context<Strip>& cx) {
    auto strip = cx.entity();
    return kit::div()
        .with_id("title strip")
        .w(kit::px(400))
        .h(kit::px(40))
        .on_mouse_down(kit::MouseButton::Left,
                       [strip](const kit::MouseDownEvent&, kit::Window&, kit::App&) {
                         strip.update([](Strip& s, auto&) { ++s.downs; });
                       })
        .on_mouse_up(kit::MouseButton::Left, [strip](const kit::MouseUpEvent&, kit::Window&, kit::App&) {
          strip.update([](Strip& s, auto&) { ++s.ups; });
        });
  }
};

class TitleStrip : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = &driver_.open<Strip>([this](kit::Window&, kit::App& app) {
      strip_ = app.make_value(Strip{});
      return strip_;
    });
  }
  kit::Driver driver_;
  kit::Entity<Strip> strip_;
  kit::Window* window_ = nullptr;
};

TEST_F(TitleStrip, DragEndsThePressTheWindowManagerTookOver) {
  ASSERT_TRUE(driver_.mouse_down("title strip"));
  titlebar::perform(titlebar::Gesture::drag, *window_, driver_.app());
  driver_.run_until_parked();
  EXPECT_EQ(strip_.read().downs, 1);
  // The release lands away from the strip, so the strip is no longer pressed but is not
  // clicked either.
  EXPECT_EQ(strip_.read().ups, 0);
  EXPECT_FALSE(window_->mouse_position() && window_->mouse_position()->x >= 0);
}

TEST_F(TitleStrip, NothingDoesNothing) {
  titlebar::perform(titlebar::Gesture::nothing, *window_, driver_.app());
  driver_.run_until_parked();
  EXPECT_TRUE(window_->visible());
  EXPECT_EQ(strip_.read().ups, 0);
}

TEST_F(TitleStrip, OffTheUiThreadNothingHappens) {
  ASSERT_TRUE(driver_.mouse_down("title strip"));
  std::thread([this] { titlebar::perform(titlebar::Gesture::drag, *window_, driver_.app()); }).join();
  driver_.run_until_parked();
  // The press is still the strip's: the up of the real release will reach it.
  EXPECT_TRUE(driver_.mouse_up("title strip"));
  EXPECT_EQ(strip_.read().ups, 1);
}

}  // namespace

namespace {

struct Blank {
  kit::Node render(kit::Window&, kit::Context<Blank>&) { return kit::div(); }
};

// On Qt's own windows (the offscreen platform) a double click maximises and restores.
TEST(TitleStripOnQt, DoubleClickTogglesMaximised) {
  kit::Driver headless;  // makes the Qt application the Qt platform needs
  kit::App app(kit::qt_platform());
  kit::WindowOptions options;
  options.size = kit::Size{500, 300};
  auto opened =
      app.open_window<Blank>(options, [](kit::Window&, kit::App& a) { return a.make_value(Blank{}); });
  ASSERT_TRUE(opened.ok());
  kit::Window* window = app.window(*opened);
  QCoreApplication::processEvents();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_NE(QSize(500, 300), screen.size());

  titlebar::perform(titlebar::Gesture::double_click, *window, app);
  QCoreApplication::processEvents();
  // The screen less the decorations the platform draws around it.
  EXPECT_GT(window->size().w, screen.width() - 20);
  EXPECT_LE(window->size().w, screen.width());
  EXPECT_GT(window->size().h, screen.height() - 40);
  EXPECT_LE(window->size().h, screen.height());

  titlebar::perform(titlebar::Gesture::double_click, *window, app);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->size(), (kit::Size{500, 300}));
  app.close_window(*opened);
  app.run_foreground();
}

}  // namespace

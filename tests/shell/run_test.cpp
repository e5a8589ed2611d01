#include "shell/run.h"

#include "kit/driver.h"
#include "kit/qt.h"
#include "shell/quit.h"
#include "shell/slot.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <string>
#include <vector>

namespace {

TEST(WindowOptions, AreTheFixedOnes) {
  const kit::WindowOptions options = shell::window_options();
  EXPECT_EQ(options.size, (kit::Size{960, 640}));
  ASSERT_TRUE(options.min_size.has_value());
  EXPECT_EQ(*options.min_size, (kit::Size{624, 360}));
  EXPECT_TRUE(options.centered);
  EXPECT_EQ(options.title, "cabwright");
  EXPECT_EQ(options.app_id, "cabwright");
  EXPECT_TRUE(options.focus);
  EXPECT_TRUE(options.show);
}

// A stand-in for the window's own action, sent by the menu's first row.
struct OpenAbout : kit::Action<OpenAbout> {
  static constexpr std::string_view NAME = "cabwright::OpenAbout";
};

class RunStep : public ::testing::Test {
 protected:
  void start(shell::Launch launch = {}) {
    shell::run_step(driver_.app(), launch, slot_);
    driver_.run_until_parked();
  }
  kit::Window* window() { return slot_->has_value() ? driver_.app().window(**slot_) : nullptr; }
  // The menu's rows run once the menu's own event handling is over.
  void choose(int row) {
    shell::app_menu()->menu().actions().at(row)->trigger();
    QCoreApplication::processEvents();
    driver_.run_until_parked();
  }

  kit::Driver driver_;
  shell::WindowSlot slot_ = shell::make_slot();
};

TEST_F(RunStep, SetsUpInOrderThenOpensTheWindowAndFillsTheSlot) {
  QGuiApplication::setWindowIcon(QIcon());
  std::vector<std::string> order;
  std::optional<kit::WindowOptions> given;
  shell::Launch launch;
  launch.bind_line_keys = [&](kit::App&) {
    // The icon waits for the window's first frame.
    order.push_back(QGuiApplication::windowIcon().isNull() ? "line keys" : "icon before the first frame");
  };
  launch.bind_window_keys = [&](kit::App&) { order.push_back("window keys"); };
  launch.open = [&](kit::App& app, kit::WindowOptions options) {
    order.push_back(shell::app_menu() != nullptr && !slot_->has_value() ? "open" : "open out of order");
    given = options;
    return shell::placeholder()(app, std::move(options));
  };
  const int activations = driver_.activations();
  shell::run_step(driver_.app(), launch, slot_);
  EXPECT_TRUE(QGuiApplication::windowIcon().isNull()) << "the icon before the first frame";
  driver_.run_until_parked();

  EXPECT_EQ(order, (std::vector<std::string>{"line keys", "window keys", "open"}));
  ASSERT_TRUE(given.has_value());
  EXPECT_EQ(given->title, "cabwright");
  EXPECT_EQ(given->size, (kit::Size{960, 640}));
  EXPECT_EQ(given->min_size, (kit::Size{624, 360}));
  EXPECT_TRUE(given->centered);
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(window()->size(), (kit::Size{960, 640}));
  EXPECT_TRUE(window()->visible());
  EXPECT_TRUE(window()->active());
  EXPECT_GT(driver_.activations(), activations);
  EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
  EXPECT_EQ(driver_.quits(), 0);
}

TEST_F(RunStep, SecondaryQQuitsWhereverTheKeyboardIs) {
  start();
  EXPECT_TRUE(driver_.press("secondary-q"));
  driver_.run_until_parked();
  EXPECT_EQ(driver_.quits(), 1);
  // Quit is bound in no key context: it also acts with the focus off every element.
  window()->blur();
  EXPECT_TRUE(driver_.press("secondary-q"));
  EXPECT_EQ(driver_.quits(), 2);
  EXPECT_FALSE(driver_.press("q"));
  EXPECT_EQ(driver_.quits(), 2);
}

TEST_F(RunStep, QuitIsAUnitActionByName) {
  start();
  // Built from any value it ignores the value, and any two are equal.
  int quits = 0;
  for (const json::Value& value : {json::Value(), json::Value(true), json::Value(42), json::Value(2.5)}) {
    auto built = kit::build_action("cabwright::Quit", value);
    ASSERT_TRUE(built.ok());
    EXPECT_TRUE((*built)->equals(shell::Quit{}));
    EXPECT_TRUE(driver_.app().dispatch_app_action(**built));
    EXPECT_EQ(driver_.quits(), ++quits);
  }
}

TEST_F(RunStep, MenuRowsSendTheirActions) {
  (void)kit::register_action<OpenAbout>();
  int abouts = 0;
  auto about = driver_.app().on_action<OpenAbout>([&](const OpenAbout&, kit::App&) { ++abouts; });
  start();
  choose(0);
  EXPECT_EQ(abouts, 1);
  EXPECT_EQ(driver_.quits(), 0);
  // Nothing in this program handles the settings row yet; it must do no harm.
  choose(2);
  EXPECT_EQ(driver_.quits(), 0);
  choose(4);
  EXPECT_EQ(driver_.quits(), 1);
}

TEST_F(RunStep, MenuRowsWorkBeforeTheWindowOpens) {
  shell::Launch launch;
  launch.open = [](kit::App&, kit::WindowOptions) -> util::Result<kit::WindowHandle> {
    return util::err("not yet");
  };
  testing::internal::CaptureStderr();
  start(launch);
  (void)testing::internal::GetCapturedStderr();
  choose(4);
  EXPECT_EQ(driver_.quits(), 2);  // once for the window that did not open, once for the row
}

TEST_F(RunStep, ClosingTheLastWindowEndsTheApplication) {
  start();
  window()->request_close();
  driver_.run_until_parked();
  EXPECT_EQ(driver_.quits(), 1);
  EXPECT_EQ(window(), nullptr);
  EXPECT_TRUE(slot_->has_value());  // the slot keeps the handle of the closed window
}

TEST_F(RunStep, AWindowThatCannotOpenIsReportedAndEndsTheApplication) {
  driver_.fail_next_open("the display went away");
  testing::internal::CaptureStderr();
  start();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "cabwright: the window could not be opened: the display went away\n");
  EXPECT_EQ(driver_.quits(), 1);
  EXPECT_FALSE(slot_->has_value());
}

enum class Left { visible, hidden, minimised, closed, before_opening };

class Reopen : public RunStep, public ::testing::WithParamInterface<Left> {};

TEST_P(Reopen, BringsTheWindowForward) {
  if (GetParam() != Left::before_opening) start();
  switch (GetParam()) {
    case Left::visible:
    case Left::before_opening:
      break;
    case Left::hidden:
      window()->hide();
      break;
    case Left::minimised:
      window()->minimize();
      break;
    case Left::closed:
      window()->request_close();
      break;
  }
  driver_.run_until_parked();
  const int activations = driver_.activations();
  shell::reopen(driver_.app(), slot_);
  driver_.run_until_parked();
  if (GetParam() == Left::closed || GetParam() == Left::before_opening) {
    EXPECT_EQ(driver_.activations(), activations);
    EXPECT_EQ(window(), nullptr);
    return;
  }
  EXPECT_EQ(driver_.activations(), activations + 1);
  EXPECT_TRUE(window()->visible());
  EXPECT_FALSE(window()->minimized());
  EXPECT_TRUE(window()->active());
}

INSTANTIATE_TEST_SUITE_P(Cases, Reopen,
                         ::testing::Values(Left::visible, Left::hidden, Left::minimised, Left::closed,
                                           Left::before_opening));

}  // namespace

namespace {

// The same on Qt's own windows (the offscreen platform), through the real event loop.
class RunOnQt : public ::testing::Test {
 protected:
  // Runs the step, then `act` on the opened window, then the loop until the application
  // ends; the limit only ends a test that has already failed, answering 99.
  int run(const std::function<void(QWindow&)>& act) {
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    limit.start(20000);
    QTimer::singleShot(0, [&] {
      shell::run_step(app_, shell::Launch{}, slot_);
      for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->title() == QStringLiteral("cabwright")) {
          act(*window);
          return;
        }
      }
    });
    return kit::run(app_);
  }

  kit::App app_{kit::qt_platform()};
  shell::WindowSlot slot_ = shell::make_slot();
};

TEST_F(RunOnQt, SecondaryQEndsTheApplication) {
  EXPECT_EQ(run([](QWindow& window) {
              QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("\x11"));
              QCoreApplication::sendEvent(&window, &press);
            }),
            0);
}

TEST_F(RunOnQt, ClosingTheWindowEndsTheApplication) {
  EXPECT_EQ(run([](QWindow& window) { window.close(); }), 0);
  EXPECT_TRUE(slot_->has_value());
}

}  // namespace

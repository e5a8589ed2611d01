#include "shell/run.h"

#include "shell/plain.h"
#include "shell/slot.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the event loop until something quits it; the limit only ends a test that has
// already failed, answering 99.
int exec_until_quit() {
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  limit.start(20000);
  return QCoreApplication::exec();
}

struct CentredCase {
  QRect screen;
  QPoint top_left;
};

class Centred : public ::testing::TestWithParam<CentredCase> {};

TEST_P(Centred, PlacesTheFrameInTheMiddleOfTheScreen) {
  EXPECT_EQ(shell::centred(QSize(960, 640), GetParam().screen), QRect(GetParam().top_left, QSize(960, 640)));
}

INSTANTIATE_TEST_SUITE_P(Cases, Centred,
                         ::testing::Values(CentredCase{QRect(0, 0, 1920, 1080), QPoint(480, 220)},
                                           CentredCase{QRect(0, 0, 961, 641), QPoint(0, 0)},
                                           // a panel on the left, a second screen to the right
                                           CentredCase{QRect(64, 0, 1856, 1080), QPoint(512, 220)},
                                           CentredCase{QRect(1920, 0, 1280, 800), QPoint(2080, 80)},
                                           // smaller than the window: the title strip stays on screen
                                           CentredCase{QRect(0, 28, 800, 600), QPoint(0, 28)},
                                           CentredCase{QRect(100, 0, 1000, 500), QPoint(120, 0)}));

TEST(WindowOptions, AreTheFixedOnes) {
  const auto& options = shell::window_options();
  EXPECT_EQ(options.title, "cabwright");
  EXPECT_EQ(options.size, QSize(960, 640));
  EXPECT_EQ(options.minimum, QSize(624, 360));
  EXPECT_EQ(options.app_id, "cabwright");
  EXPECT_TRUE(options.focus);
  EXPECT_TRUE(options.shown);
}

class RunStep : public ::testing::Test {
 protected:
  void TearDown() override {
    if (slot_->has_value()) delete slot_->value().data();
  }
  shell::WindowSlot slot_ = shell::make_slot();
};

TEST_F(RunStep, SetsUpInOrderThenOpensTheWindowCentredAndFillsTheSlot) {
  QGuiApplication::setWindowIcon(QIcon());
  std::vector<std::string> order;
  shell::Launch launch = shell::plain_launch();
  launch.bind_line_keys = [&] {
    order.push_back(QGuiApplication::windowIcon().isNull() ? "line keys before the icon" : "line keys");
  };
  launch.bind_window_keys = [&] { order.push_back("window keys"); };
  auto bind_quit = launch.bind_quit;
  launch.bind_quit = [&, bind_quit](std::function<void()> quit) {
    order.push_back(shell::app_menu() == nullptr ? "quit" : "quit after the menu");
    bind_quit(std::move(quit));
  };
  auto open = launch.open;
  launch.open = [&, open](const shell::WindowOptions& options, const QRect& frame) {
    order.push_back(shell::app_menu() != nullptr && slot_->has_value() == false ? "open" : "open out of order");
    return open(options, frame);
  };

  shell::run_step(launch, slot_);

  EXPECT_EQ(order, (std::vector<std::string>{"line keys", "window keys", "quit", "open"}));
  ASSERT_TRUE(slot_->has_value());
  QWindow* window = slot_->value().data();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->title(), QStringLiteral("cabwright"));
  EXPECT_EQ(window->size(), QSize(960, 640));
  EXPECT_EQ(window->minimumSize(), QSize(624, 360));
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen));
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // The window manager may shift the window by its decorations to keep them on screen.
  const QPoint off = window->geometry().center() - shell::centred(QSize(960, 640), area).center();
  const QMargins margins = window->frameMargins();
  EXPECT_LE(std::abs(off.x()), std::max(margins.left(), margins.right())) << off.x();
  EXPECT_LE(std::abs(off.y()), std::max(margins.top(), margins.bottom())) << off.y();
  EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
  EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
  ASSERT_NE(shell::app_menu(), nullptr);
}

TEST_F(RunStep, SecondaryQQuitsWhereverTheKeyboardIs) {
  QTimer::singleShot(0, [this] {
    shell::run_step(shell::plain_launch(), slot_);
    QCoreApplication::postEvent(slot_->value().data(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier));
  });
  EXPECT_EQ(exec_until_quit(), 0);
}

TEST_F(RunStep, QuitFromTheMenuEndsTheApplication) {
  QTimer::singleShot(0, [this] {
    shell::run_step(shell::plain_launch(), slot_);
    shell::app_menu()->menu().actions().at(4)->trigger();
  });
  EXPECT_EQ(exec_until_quit(), 0);
}

TEST_F(RunStep, ClosingTheLastWindowEndsTheApplication) {
  QTimer::singleShot(0, [this] {
    shell::run_step(shell::plain_launch(), slot_);
    slot_->value()->close();
  });
  EXPECT_EQ(exec_until_quit(), 0);
}

TEST_F(RunStep, AWindowThatCannotOpenIsReportedAndEndsTheApplication) {
  shell::Launch launch = shell::plain_launch();
  launch.open = [](const shell::WindowOptions&, const QRect&) -> util::Result<QWindow*> {
    return util::err("the display went away");
  };
  testing::internal::CaptureStderr();
  QTimer::singleShot(0, [&] { shell::run_step(launch, slot_); });
  const int status = exec_until_quit();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "cabwright: the window could not be opened: the display went away\n");
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(slot_->has_value());
}

TEST(Reopen, BeforeTheWindowOpensNothingHappens) {
  auto slot = shell::make_slot();
  shell::reopen(slot);
  EXPECT_FALSE(slot->has_value());
}

enum class Left { hidden, minimised, maximised_then_minimised, visible };

class ReopenWindow : public ::testing::TestWithParam<Left> {};

TEST_P(ReopenWindow, BringsItBackInItsFormerState) {
  auto slot = shell::make_slot();
  auto window = std::make_unique<QWindow>();
  window->resize(300, 200);
  window->show();
  *slot = QPointer<QWindow>(window.get());
  switch (GetParam()) {
    case Left::hidden:
      window->hide();
      break;
    case Left::minimised:
      window->showMinimized();
      break;
    case Left::maximised_then_minimised:
      window->showMaximized();
      window->setWindowStates(Qt::WindowMaximized | Qt::WindowMinimized);
      break;
    case Left::visible:
      break;
  }
  shell::reopen(slot);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->windowStates() & Qt::WindowMinimized);
  EXPECT_EQ(bool(window->windowStates() & Qt::WindowMaximized), GetParam() == Left::maximised_then_minimised);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReopenWindow,
                         ::testing::Values(Left::hidden, Left::minimised, Left::maximised_then_minimised,
                                           Left::visible));

TEST(Reopen, AWindowThatIsGoneIsSkipped) {
  auto slot = shell::make_slot();
  {
    QWindow window;
    *slot = QPointer<QWindow>(&window);
  }
  shell::reopen(slot);
  EXPECT_TRUE(slot->has_value());
  EXPECT_EQ(slot->value().data(), nullptr);
}

}  // namespace

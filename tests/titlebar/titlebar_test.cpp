#include "titlebar/titlebar.h"

#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QWindow>

#include <thread>

namespace {

// Counts the button releases the window is sent.
class Releases : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) ++count;
    return false;
  }
};

class TitleStrip : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(400, 300);
    window_.show();
    window_.installEventFilter(&releases_);
  }
  bool maximised() const { return window_.windowStates() & Qt::WindowMaximized; }

  QWindow window_;
  Releases releases_;
};

TEST_F(TitleStrip, DoubleClickTogglesMaximised) {
  ASSERT_FALSE(maximised());
  titlebar::perform(titlebar::Gesture::double_click, &window_);
  EXPECT_TRUE(maximised());
  titlebar::perform(titlebar::Gesture::double_click, &window_);
  EXPECT_FALSE(maximised());
}

TEST_F(TitleStrip, NothingChangesNothing) {
  titlebar::perform(titlebar::Gesture::nothing, &window_);
  EXPECT_FALSE(maximised());
  EXPECT_TRUE(window_.isVisible());
  EXPECT_EQ(releases_.count, 0);
}

TEST_F(TitleStrip, DragWithoutTheLeftButtonHeldDoesNothing) {
  titlebar::perform(titlebar::Gesture::drag, &window_);
  EXPECT_EQ(releases_.count, 0);
}

TEST_F(TitleStrip, OffTheUiThreadNothingHappens) {
  std::thread([this] { titlebar::perform(titlebar::Gesture::double_click, &window_); }).join();
  EXPECT_FALSE(maximised());
}

TEST(TitleStripWithoutWindow, IsIgnored) {
  titlebar::perform(titlebar::Gesture::drag, nullptr);
  titlebar::perform(titlebar::Gesture::double_click, nullptr);
}

}  // namespace

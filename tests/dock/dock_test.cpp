#include "dock/dock.h"

#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QWindow>

#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(DockIcon, CarriedImageIsA1024SquareWithAlpha) {
  QImage image;
  ASSERT_TRUE(image.loadFromData(dock::icon_png(), "PNG"));
  EXPECT_EQ(image.size(), QSize(1024, 1024));
  EXPECT_TRUE(image.hasAlphaChannel());
  EXPECT_EQ(image.depth(), 32);
}

TEST(DockIcon, BecomesTheApplicationIconOnlyOnTheUiThread) {
  QGuiApplication::setWindowIcon(QIcon());
  std::thread([] { dock::dock_icon(); }).join();
  EXPECT_TRUE(QGuiApplication::windowIcon().isNull());

  dock::dock_icon();
  const QIcon icon = QGuiApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_TRUE(icon.availableSizes().contains(QSize(1024, 1024)));
}

// How each window is left before `hidden` is asked.
enum class Shown { visible, minimised, hidden, never_shown };

struct HiddenCase {
  const char* name;
  std::vector<std::pair<Qt::WindowType, Shown>> windows;
  bool hidden;
};

class Hidden : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(Hidden, AnswersWhetherEveryMainWindowIsOutOfSight) {
  std::vector<std::unique_ptr<QWindow>> windows;
  for (const auto& [type, shown] : GetParam().windows) {
    auto window = std::make_unique<QWindow>();
    window->setFlags(type);
    window->resize(200, 100);
    switch (shown) {
      case Shown::visible:
        window->show();
        break;
      case Shown::minimised:
        window->showMinimized();
        break;
      case Shown::hidden:
        window->show();
        window->hide();
        break;
      case Shown::never_shown:
        break;
    }
    windows.push_back(std::move(window));
  }
  EXPECT_EQ(dock::hidden(), GetParam().hidden);
  bool off_thread = true;
  std::thread([&] { off_thread = dock::hidden(); }).join();
  EXPECT_FALSE(off_thread);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Hidden,
    ::testing::Values(
        HiddenCase{"no_window", {}, false},
        HiddenCase{"one_visible", {{Qt::Window, Shown::visible}}, false},
        HiddenCase{"one_minimised", {{Qt::Window, Shown::minimised}}, true},
        HiddenCase{"one_hidden", {{Qt::Window, Shown::hidden}}, true},
        HiddenCase{"all_minimised", {{Qt::Window, Shown::minimised}, {Qt::Dialog, Shown::minimised}}, true},
        HiddenCase{"one_of_two_visible", {{Qt::Window, Shown::minimised}, {Qt::Window, Shown::visible}}, false},
        HiddenCase{"only_a_popup", {{Qt::Popup, Shown::visible}}, false},
        HiddenCase{"only_a_tool_tip_hidden", {{Qt::ToolTip, Shown::hidden}}, false},
        HiddenCase{"main_hidden_popup_visible", {{Qt::Window, Shown::hidden}, {Qt::Popup, Shown::visible}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

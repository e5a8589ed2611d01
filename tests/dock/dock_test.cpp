#include "dock/dock.h"

#include "kit/driver.h"
#include "kit/image.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>

#include <algorithm>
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

// The sizes desktops show, and no larger: the X server is sent every size the icon has.
const QList<QSize> SIZES{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};

TEST(DockIcon, BecomesTheApplicationIconOnlyOnTheUiThread) {
  QGuiApplication::setWindowIcon(QIcon());
  std::thread([] { dock::dock_icon(); }).join();
  EXPECT_TRUE(QGuiApplication::windowIcon().isNull());

  dock::dock_icon();
  const QIcon icon = QGuiApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  QList<QSize> sizes = icon.availableSizes();
  std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
  EXPECT_EQ(sizes, SIZES);
}

// Each carried size is the source image scaled down, made when the program was built.
TEST(DockIcon, EachSizeIsTheSourceImageScaled) {
  QImage source;
  ASSERT_TRUE(source.loadFromData(dock::icon_png(), "PNG"));
  const QIcon icon = dock::window_icon();
  for (const QSize size : SIZES) {
    const QImage carried = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage scaled = source.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(carried.size(), size);
    EXPECT_EQ(carried, scaled) << size.width();
  }
}

// The icon drawn in the window comes from the carried sizes, the smallest that covers the
// place it is drawn (offscreen, one pixel a point), and never the source image.
TEST(DockIcon, DrawnAtThePlaceFromTheSmallestCarriedSizeThatCoversIt) {
  const struct {
    int points;
    int side;
  } cases[] = {{1, 16}, {16, 16}, {17, 24}, {64, 64}, {72, 128}, {256, 256}, {1024, 256}};
  const QIcon icon = dock::window_icon();
  for (const auto& c : cases) {
    const auto image = dock::icon_at(c.points);
    ASSERT_NE(image, nullptr) << c.points;
    EXPECT_EQ(image->size().w, static_cast<float>(c.side)) << c.points;
    EXPECT_EQ(image->size().h, static_cast<float>(c.side)) << c.points;
    ASSERT_NE(image->raster(), nullptr);
    EXPECT_EQ(image->raster()->convertToFormat(QImage::Format_ARGB32_Premultiplied),
              icon.pixmap(QSize(c.side, c.side)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied))
        << c.points;
  }
}

// How each window is left before `hidden` is asked.
enum class Left { visible, minimised, hidden, closed };

struct HiddenCase {
  const char* name;
  std::vector<Left> windows;
  bool hidden;
};

struct Blank {
  kit::Node render(kit::Window&, kit::Context<Blank>&) { return kit::div(); }
};

class Hidden : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(Hidden, AnswersWhetherEveryWindowIsOutOfSight) {
  kit::Driver driver;
  for (Left left : GetParam().windows) {
    kit::Window& window =
        driver.open<Blank>([](kit::Window&, kit::App& app) { return app.make_value(Blank{}); });
    switch (left) {
      case Left::visible:
        break;
      case Left::minimised:
        window.minimize();
        break;
      case Left::hidden:
        window.hide();
        break;
      case Left::closed:
        window.request_close();
        break;
    }
    driver.run_until_parked();
  }
  EXPECT_EQ(dock::hidden(driver.app()), GetParam().hidden);
  bool off_thread = true;
  std::thread([&] { off_thread = dock::hidden(driver.app()); }).join();
  EXPECT_FALSE(off_thread);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Hidden,
    ::testing::Values(HiddenCase{"no_window", {}, false},
                      HiddenCase{"one_visible", {Left::visible}, false},
                      HiddenCase{"one_minimised", {Left::minimised}, true},
                      HiddenCase{"one_hidden", {Left::hidden}, true},
                      HiddenCase{"all_minimised_or_hidden", {Left::minimised, Left::hidden}, true},
                      HiddenCase{"one_of_two_visible", {Left::minimised, Left::visible}, false},
                      HiddenCase{"only_closed", {Left::closed}, false},
                      HiddenCase{"closed_and_minimised", {Left::closed, Left::minimised}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The tray item's menu, tooltip, clicks and mark, through the real Qt objects.
#include "tray/mark.h"
#include "tray/tray.h"

#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

using tray::Chosen;
using tray::Row;
using tray::Said;

std::vector<std::string> texts(QMenu* menu) {
  std::vector<std::string> out;
  for (QAction* a : menu->actions()) out.push_back(a->isSeparator() ? "—" : a->text().toStdString());
  return out;
}

QAction* action(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions()) {
    if (a->text() == text) return a;
  }
  return nullptr;
}

struct Fixture {
  kit::Receiver<Chosen> picked;
  tray::Tray tray;
  explicit Fixture(std::pair<kit::Sender<Chosen>, kit::Receiver<Chosen>> ch = kit::channel<Chosen>())
      : picked(std::move(ch.second)), tray(std::move(ch.first)) {}
};

TEST(Tray, TheMenuHoldsTheYardsThenShowAndQuit) {
  struct Case {
    std::vector<Row> rows;
    std::vector<std::string> menu;
  };
  const std::vector<Case> cases = {
      {{}, {"Show window", "Quit cabwright"}},
      {{{"main", "main"}, {"far · 2", "far"}}, {"main", "far · 2", "—", "Show window", "Quit cabwright"}},
      // A lone "&" would mark a mnemonic and vanish.
      {{{"R&D", "rd"}}, {"R&&D", "—", "Show window", "Quit cabwright"}},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.tray.say(Said{"", c.rows});
    ASSERT_NE(f.tray.menu(), nullptr);
    EXPECT_EQ(texts(f.tray.menu()), c.menu);
  }
}

TEST(Tray, PickingSendsWhatWasPicked) {
  Fixture f;
  f.tray.say(Said{"2", {{"main (2)", "main"}}});
  action(f.tray.menu(), "main (2)")->trigger();
  action(f.tray.menu(), "Show window")->trigger();
  action(f.tray.menu(), "Quit cabwright")->trigger();
  Q_EMIT f.tray.icon()->activated(QSystemTrayIcon::Context);
  Q_EMIT f.tray.icon()->activated(QSystemTrayIcon::Trigger);
  std::vector<Chosen> got;
  while (auto c = f.picked.try_recv()) got.push_back(*c);
  EXPECT_EQ(got, (std::vector<Chosen>{{Chosen::Yard{"main"}}, {Chosen::Show{}}, {Chosen::Quit{}}, {Chosen::Show{}}}));
}

TEST(Tray, TheSameSaidTwiceRebuildsNothingAndAChangedRowRebuildsAll) {
  Fixture f;
  const Said said{"3", {{"main", "main"}, {"far", "far"}}};
  f.tray.say(said);
  const auto before = f.tray.menu()->actions();
  f.tray.say(said);
  EXPECT_EQ(f.tray.menu()->actions(), before);
  f.tray.say(Said{"3", {{"main", "main"}, {"far!", "far"}}});
  EXPECT_NE(f.tray.menu()->actions()[0], before[0]);
}

TEST(Tray, TheTitleGoesIntoTheTooltip) {
  Fixture f;
  f.tray.say(Said{"3", {}});
  EXPECT_EQ(f.tray.icon()->toolTip(), "cabwright · 3");
  f.tray.say(Said{"", {}});
  EXPECT_EQ(f.tray.icon()->toolTip(), "cabwright");
}

TEST(Tray, NoneTakesTheItemAwayAndTheNextSaidMakesANewOne) {
  Fixture f;
  f.tray.say(std::nullopt);
  EXPECT_EQ(f.tray.icon(), nullptr);
  f.tray.say(Said{"1", {}});
  ASSERT_NE(f.tray.icon(), nullptr);
  f.tray.say(std::nullopt);
  EXPECT_EQ(f.tray.icon(), nullptr);
  f.tray.say(Said{"1", {}});
  EXPECT_NE(f.tray.icon(), nullptr);
}

QImage image_of(QSystemTrayIcon* icon) { return icon->icon().pixmap(128, 128).toImage().convertToFormat(QImage::Format_RGBA8888); }

TEST(Tray, TheMarkFollowsTheSettingAndTheAppearanceWithoutRebuildingTheMenu) {
  struct Case {
    theme::Look look;
    kit::Appearance appearance;
    int red;
  };
  const std::vector<Case> cases = {
      {theme::Look::Light, kit::Appearance::Light, 255},
      {theme::Look::Dark, kit::Appearance::Dark, 0},
      {theme::Look::Auto, kit::Appearance::Dark, 255},
      {theme::Look::Auto, kit::Appearance::Light, 0},
  };
  Fixture f;
  f.tray.say(Said{"", {{"main", "main"}}});
  const auto menu = f.tray.menu()->actions();
  for (const auto& c : cases) {
    f.tray.show(c.look, c.appearance);
    const QImage shown = image_of(f.tray.icon());
    // Inside the left rail.
    EXPECT_EQ(qRed(shown.pixel(37, 60)), c.red);
    EXPECT_EQ(qAlpha(shown.pixel(37, 60)), 255);
    EXPECT_EQ(f.tray.menu()->actions(), menu);
  }
}

TEST(Tray, ACountIsDrawnOnTheMark) {
  Fixture f;
  f.tray.say(Said{"", {}});
  const QImage bare = image_of(f.tray.icon());
  f.tray.say(Said{"7", {}});
  EXPECT_NE(image_of(f.tray.icon()), bare);
  // The upper left of the track stays as it was.
  EXPECT_EQ(image_of(f.tray.icon()).copy(0, 0, 50, 50), bare.copy(0, 0, 50, 50));
  // The mark kept between changes carries no count of its own.
  f.tray.say(Said{"", {}});
  EXPECT_EQ(image_of(f.tray.icon()), bare);
}

TEST(Mark, IsTrackBlackOnTransparencyAndItsWhiteFormKeepsTheEdges) {
  // Read as straight (not premultiplied) colours, as the tray host shows them.
  const QImage black = tray::mark().convertToFormat(QImage::Format_ARGB32);
  const QImage white = tray::white(tray::mark()).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(black.size(), QSize(128, 128));
  ASSERT_EQ(white.size(), QSize(128, 128));
  struct Case {
    int x, y, alpha;
  };
  // Ground, a rail, a sleeper between the rails, and a rail's edge.
  for (auto c : {Case{0, 0, 0}, Case{37, 10, 255}, Case{60, 28, 255}, Case{32, 45, 128}, Case{60, 45, 0}}) {
    EXPECT_EQ(qAlpha(black.pixel(c.x, c.y)), c.alpha) << c.x << "," << c.y;
    EXPECT_EQ(qAlpha(white.pixel(c.x, c.y)), c.alpha) << c.x << "," << c.y;
    if (c.alpha > 0) {
      EXPECT_EQ(qRed(black.pixel(c.x, c.y)), 0);
      EXPECT_EQ(qRed(white.pixel(c.x, c.y)), 255);
    }
  }
}

}  // namespace

namespace {

// No tray host in this session (no watcher on any bus here): the window is to quit on
// close rather than hide where nothing could bring it back.
TEST(Tray, WithoutAHostTheItemIsNotHosted) {
  Fixture f;
  f.tray.say(Said{"", {}});
  EXPECT_FALSE(f.tray.hosted());
}

}  // namespace

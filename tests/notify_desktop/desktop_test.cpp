// The desktop's notification service against a fake server on a bus of the test's own.
#include "notify_desktop/desktop.h"

#include "support/fake_notifications.h"
#include "support/private_bus.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusPendingCallWatcher>

namespace {

using notify::Click;
using notify::Telling;
using support::FakeNotifications;
using support::pump_until;

Telling telling(std::string title, std::string body, std::string yard = "main",
                model::Selected row = model::Selected::Conversation{"ada"}) {
  return Telling{std::move(title), std::move(body), std::move(yard), std::move(row)};
}

class Desktop : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(bus_.address().isEmpty()) << "dbus-daemon did not start"; }
  std::unique_ptr<notify::Desktop> service() {
    return std::make_unique<notify::Desktop>(QDBusConnection::connectToBus(bus_.address(), QStringLiteral("cabwright")));
  }
  void TearDown() override { QDBusConnection::disconnectFromBus(QStringLiteral("cabwright")); }
  // Until the service has read every reply the server sent before: the server answers in
  // order, and the answers are read in order.
  static void settle() {
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection(QStringLiteral("cabwright"))
        .asyncCall(QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                  "org.freedesktop.Notifications", "GetCapabilities")));
    bool done = false;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [&done](QDBusPendingCallWatcher* w) {
      done = true;
      w->deleteLater();
    });
    pump_until([&] { return done; });
  }

  support::PrivateBus bus_;
};

TEST_F(Desktop, NotifyCarriesTheTellingWithTheDefaultActionAndTheDesktopEntry) {
  FakeNotifications server(bus_.address(), false);
  auto desktop = service();
  desktop->show(telling("ada", "see you"));
  ASSERT_TRUE(pump_until([&] { return server.notified.size() == 1; }));
  const auto& n = server.notified[0];
  EXPECT_EQ(n.app, "cabwright");
  EXPECT_EQ(n.replaces, 0u);
  EXPECT_EQ(n.icon, "cabwright");
  EXPECT_EQ(n.title, "ada");
  EXPECT_EQ(n.body, "see you");
  EXPECT_EQ(n.actions, (QStringList{"default", "Open"}));
  EXPECT_EQ(n.hints, (QVariantMap{{"desktop-entry", QStringLiteral("cabwright")}}));
  EXPECT_EQ(n.timeout, -1);
}

// Where no icon theme holds the installed icon, the notification carries its pixels in
// place of a name no server would find.
TEST_F(Desktop, WithoutAThemedIconTheNotificationCarriesTheIconsPixels) {
  FakeNotifications server(bus_.address(), false);
  notify::Desktop desktop(QDBusConnection::connectToBus(bus_.address(), QStringLiteral("cabwright")), false);
  desktop.show(telling("ada", "see you"));
  ASSERT_TRUE(pump_until([&] { return server.notified.size() == 1; }));
  const auto& n = server.notified[0];
  EXPECT_EQ(n.icon, "");
  EXPECT_EQ(n.hints.value("desktop-entry"), QStringLiteral("cabwright"));
  ASSERT_TRUE(n.hints.contains("image-data"));
  const QDBusArgument arg = n.hints.value("image-data").value<QDBusArgument>();
  EXPECT_EQ(arg.currentSignature(), "(iiibiiay)");
  int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
  bool alpha = false;
  QByteArray bytes;
  arg.beginStructure();
  arg >> width >> height >> stride >> alpha >> bits >> channels >> bytes;
  arg.endStructure();
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 64);
  EXPECT_EQ(stride, 64 * 4);
  EXPECT_TRUE(alpha);
  EXPECT_EQ(bits, 8);
  EXPECT_EQ(channels, 4);
  ASSERT_EQ(bytes.size(), 64 * 64 * 4);
  // The icon's corner is clear, its middle opaque.
  EXPECT_EQ(static_cast<unsigned char>(bytes[3]), 0);
  EXPECT_EQ(static_cast<unsigned char>(bytes[(32 * 64 + 32) * 4 + 3]), 255);
}

TEST_F(Desktop, BodiesAreEscapedOnlyForServersThatReadMarkupAndTitlesNever) {
  struct Case {
    bool markup;
    const char* body;
  };
  for (auto c : {Case{true, "R&amp;D &lt;b&gt;now&lt;/b&gt;"}, Case{false, "R&D <b>now</b>"}}) {
    FakeNotifications server(bus_.address(), c.markup);
    auto desktop = service();
    desktop->show(telling("R&D <i>", "R&D <b>now</b>"));
    ASSERT_TRUE(pump_until([&] { return server.notified.size() == 1; }));
    EXPECT_EQ(server.notified[0].body, c.body) << c.markup;
    EXPECT_EQ(server.notified[0].title, "R&D <i>");
    EXPECT_EQ(server.capabilities_asked, 1);
  }
}

TEST_F(Desktop, AServerThatComesLaterIsAskedWhetherItReadsMarkup) {
  auto desktop = service();
  desktop->show(telling("lost", "no server yet"));
  // Replies come in the order asked: once permission is refused, the capabilities asked at
  // the start have found nobody too.
  auto answer = desktop->ask();
  std::optional<notify::Permission> refused;
  ASSERT_TRUE(pump_until([&] { return (refused = answer.try_recv()).has_value(); }));
  FakeNotifications server(bus_.address(), true);
  desktop->show(telling("t", "a<b"));
  ASSERT_TRUE(pump_until([&] { return !server.notified.empty(); }));
  EXPECT_EQ(server.notified[0].body, "a&lt;b");
  EXPECT_EQ(server.capabilities_asked, 1);
}


TEST_F(Desktop, TheSameYardAndRowReplacesItsLastNotificationUntilItCloses) {
  FakeNotifications server(bus_.address(), false);
  auto desktop = service();
  const auto show = [&](Telling t, std::size_t n) {
    desktop->show(std::move(t));
    const bool shown = pump_until([&] { return server.notified.size() == n; });
    settle();
    return shown;
  };
  ASSERT_TRUE(show(telling("a", "1"), 1));
  ASSERT_TRUE(show(telling("b", "2", "far"), 2));
  ASSERT_TRUE(show(telling("a", "3"), 3));
  EXPECT_EQ(server.notified[2].replaces, server.notified[0].id);
  // Signals come in the order sent: once the click on "far" is in, the close was read.
  auto clicks = desktop->activated();
  server.close(server.notified[0].id);
  server.click(server.notified[0].id);
  server.click(server.notified[1].id);
  std::optional<Click> got;
  ASSERT_TRUE(pump_until([&] { return (got = clicks.try_recv()).has_value(); }));
  EXPECT_EQ(got->first, "far");
  ASSERT_TRUE(show(telling("a", "4"), 4));
  EXPECT_EQ(server.notified[3].replaces, 0u);
}

TEST_F(Desktop, AClickOnTheDefaultActionGivesTheYardAndRow) {
  FakeNotifications server(bus_.address(), false);
  auto desktop = service();
  auto clicks = desktop->activated();
  desktop->show(telling("t", "b", "a:b", model::Selected::Teammates{}));
  ASSERT_TRUE(pump_until([&] { return server.notified.size() == 1; }));
  const uint id = server.notified[0].id;
  server.click(id, "other");
  server.click(id + 100);
  server.click(id);
  std::optional<Click> got;
  ASSERT_TRUE(pump_until([&] { return (got = clicks.try_recv()).has_value(); }));
  EXPECT_EQ(*got, (Click{"a:b", model::Selected::Teammates{}}));
  // Only the default action of a known id was a click.
  server.click(id);
  ASSERT_TRUE(pump_until([&] { return (got = clicks.try_recv()).has_value(); }));
  EXPECT_FALSE(clicks.try_recv());
}

TEST_F(Desktop, OnlyTheLast256IdsAreKept) {
  FakeNotifications server(bus_.address(), false);
  auto desktop = service();
  auto clicks = desktop->activated();
  for (int i = 0; i <= 256; ++i) desktop->show(telling("t", "b", "y" + std::to_string(i)));
  ASSERT_TRUE(pump_until([&] { return server.notified.size() == 257; }));
  server.click(server.notified.front().id);
  server.click(server.notified.back().id);
  std::optional<Click> got;
  ASSERT_TRUE(pump_until([&] { return (got = clicks.try_recv()).has_value(); }));
  EXPECT_EQ(got->first, "y256");
}

TEST_F(Desktop, PermissionIsAServiceThatAnswers) {
  std::optional<notify::Permission> got;
  {
    auto desktop = service();
    auto answer = desktop->ask();
    ASSERT_TRUE(pump_until([&] { return (got = answer.try_recv()).has_value(); }));
    EXPECT_EQ(got->refused, notify::NO_SERVICE);
  }
  FakeNotifications server(bus_.address(), false);
  auto desktop = service();
  auto answer = desktop->ask();
  ASSERT_TRUE(pump_until([&] { return (got = answer.try_recv()).has_value(); }));
  EXPECT_TRUE(got->granted());
}

// A service installed on the machine (a notification daemon, for one) is never started
// on the test's bus to answer in place of its fake: nothing there can be started but the
// bus itself.
TEST(PrivateBus, StartsNoServiceOfTheMachine) {
  support::PrivateBus bus;
  ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
  const QString name = QStringLiteral("names");
  const QDBusMessage reply = QDBusConnection::connectToBus(bus.address(), name)
                                 .call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                                      "org.freedesktop.DBus", "ListActivatableNames"));
  QDBusConnection::disconnectFromBus(name);
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  EXPECT_EQ(reply.arguments().value(0).toStringList(), QStringList{QStringLiteral("org.freedesktop.DBus")});
}

TEST_F(Desktop, AServiceThatComesOrGoesLaterAnswersTheLatestAskAgain) {
  auto desktop = service();
  auto earlier = desktop->ask();
  auto answer = desktop->ask();
  std::optional<notify::Permission> got;
  ASSERT_TRUE(pump_until([&] { return (got = answer.try_recv()).has_value(); }));
  EXPECT_EQ(got->refused, notify::NO_SERVICE);
  {
    // A daemon started after the program: once it has answered, the refusal is taken back.
    FakeNotifications server(bus_.address(), true);
    ASSERT_TRUE(pump_until([&] { return (got = answer.try_recv()).has_value(); }));
    EXPECT_TRUE(got->granted());
    EXPECT_GE(server.capabilities_asked, 1);
    // What it reads is learnt from it: the next body is escaped.
    desktop->show(telling("t", "a & b"));
    ASSERT_TRUE(pump_until([&] { return !server.notified.empty(); }));
    EXPECT_EQ(server.notified.back().body, "a &amp; b");
  }
  // It quits, and nothing can be started in its place.
  ASSERT_TRUE(pump_until([&] { return (got = answer.try_recv()).has_value(); }));
  EXPECT_EQ(got->refused, notify::NO_SERVICE);
  // The earlier ask was overtaken: it heard at most its own answer, and nothing later.
  std::size_t earlier_answers = 0;
  while (earlier.try_recv()) ++earlier_answers;
  EXPECT_LE(earlier_answers, 1u);
}

TEST(DesktopWithoutBus, RefusesAndShowsNothing) {
  notify::Desktop desktop(std::nullopt);
  auto answer = desktop.ask();
  auto got = answer.try_recv();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->refused, notify::NO_BUS);
  desktop.show(telling("t", "b"));
  EXPECT_TRUE(desktop.activated().try_recv() == std::nullopt);
}

}  // namespace

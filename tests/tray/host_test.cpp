// The tray item as a desktop's tray host sees it: a StatusNotifierItem on the session bus,
// on a real X display. Its own program: the bus and the display are named before Qt
// starts.
#include "tray/tray.h"

#include "support/fake_notifications.h"
#include "support/fake_watcher.h"
#include "support/private_bus.h"
#include "support/xvfb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusPendingCall>
#include <QThread>

#include <cstdlib>
#include <memory>

namespace {

support::PrivateBus* bus = nullptr;
std::unique_ptr<QThread> watching;
support::FakeWatcher* watcher = nullptr;

// The item's tooltip title from its ToolTip property, (sa(iiay)ss).
QString tooltip_title(const QDBusConnection& conn, const QString& service, const QString& path) {
  QDBusMessage get = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("ToolTip");
  // The item answers on this thread: the call is pumped, not blocked on.
  QDBusPendingCall pending = conn.asyncCall(get);
  support::pump_until([&] { return pending.isFinished(); });
  const QDBusMessage reply = pending.reply();
  if (reply.type() != QDBusMessage::ReplyMessage) return QStringLiteral("(no answer: %1)").arg(reply.errorMessage());
  const QDBusArgument arg = reply.arguments().first().value<QDBusVariant>().variant().value<QDBusArgument>();
  QString icon, title, text;
  arg.beginStructure();
  arg >> icon;
  arg.beginArray();
  while (!arg.atEnd()) {
    int w = 0, h = 0;
    QByteArray bytes;
    arg.beginStructure();
    arg >> w >> h >> bytes;
    arg.endStructure();
  }
  arg.endArray();
  arg >> title >> text;
  arg.endStructure();
  return title;
}

TEST(TrayHost, TheItemRegistersShowsItsTitleAndALeftClickShowsTheWindow) {
  ASSERT_TRUE(tray::Tray::hosted());
  auto [tx, picked] = kit::channel<tray::Chosen>();
  tray::Tray t(std::move(tx));
  t.say(tray::Said{"3", {{"main", "main"}}});
  QStringList items;
  ASSERT_TRUE(support::pump_until([&] { return !(items = watcher->items()).isEmpty(); }));
  const QString item = items.first();
  const auto slash = item.indexOf(QLatin1Char('/'));
  const QString service = item.left(slash), path = item.mid(slash);
  auto conn = QDBusConnection::connectToBus(bus->address(), QStringLiteral("host"));
  EXPECT_EQ(tooltip_title(conn, service, path).toStdString(), "cabwright · 3");
  QDBusMessage activate =
      QDBusMessage::createMethodCall(service, path, QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
  activate << 0 << 0;
  conn.asyncCall(activate);
  std::optional<tray::Chosen> got;
  ASSERT_TRUE(support::pump_until([&] { return (got = picked.try_recv()).has_value(); }));
  EXPECT_EQ(*got, tray::Chosen{tray::Chosen::Show{}});
  QDBusConnection::disconnectFromBus(QStringLiteral("host"));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  support::Xvfb x;
  support::PrivateBus private_bus;
  if (x.display().empty() || private_bus.address().isEmpty()) {
    std::fprintf(stderr, "Xvfb or dbus-daemon did not start\n");
    return 1;
  }
  bus = &private_bus;
  ::setenv("DISPLAY", x.display().c_str(), 1);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", private_bus.address().toUtf8().constData(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  ::unsetenv("XDG_CURRENT_DESKTOP");
  QApplication app(argc, argv);
  // The host answers on its own thread: Qt asks it synchronously.
  watching = std::make_unique<QThread>();
  watching->start();
  support::FakeWatcher host(private_bus.address());
  host.moveToThread(watching.get());
  watcher = &host;
  const int failed = RUN_ALL_TESTS();
  watching->quit();
  watching->wait();
  return failed;
}

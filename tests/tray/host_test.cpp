// The tray item as a desktop's tray host sees it: a StatusNotifierItem on the session bus,
// on a real X display. Its own program: the bus and the display are named before Qt
// starts.
#include "tray/tray.h"

#include "support/fake_notifications.h"
#include "support/fake_watcher.h"
#include "support/private_bus.h"
#include "support/xvfb.h"
#include "tray/dbusmenu_label.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusPendingCall>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

support::PrivateBus* bus = nullptr;
std::unique_ptr<QThread> watching;
support::FakeWatcher* watcher = nullptr;

// Starts a watcher on its own thread (Qt asks it synchronously), in place of the last.
void start_watcher(const QString& name) {
  auto* w = new support::FakeWatcher(bus->address(), name);
  w->moveToThread(watching.get());
  watcher = w;
}

// Takes the watcher off the bus, on the thread it answers on.
void stop_watcher() {
  if (watcher == nullptr) return;
  QMetaObject::invokeMethod(watcher, [w = watcher] { delete w; }, Qt::BlockingQueuedConnection);
  watcher = nullptr;
}

// Calls the item and pumps this thread until it answers: the item answers on this
// thread, so the call is pumped, not blocked on.
QDBusMessage answered(const QDBusConnection& conn, const QDBusMessage& call) {
  QDBusPendingCall pending = conn.asyncCall(call);
  support::pump_until([&] { return pending.isFinished(); });
  return pending.reply();
}

// The item's bus name and path as the host learns them: the first item registered after
// `before` were.
std::pair<QString, QString> registered_after(qsizetype before) {
  QStringList items;
  if (!support::pump_until([&] { return (items = watcher->items()).size() > before; })) return {};
  const QString item = items[before];
  const auto slash = item.indexOf(QLatin1Char('/'));
  return {item.left(slash), item.mid(slash)};
}

// One row of the exported menu: its id and its label.
struct MenuRow {
  int id = 0;
  QString label;
};

// A layout node (ia{sv}av) and its children, depth first; rows without a label (the
// separator, the root) are left out.
void read_layout(const QDBusArgument& arg, std::vector<MenuRow>& out) {
  int id = 0;
  QVariantMap properties;
  arg.beginStructure();
  arg >> id >> properties;
  const QString label = properties.value(QStringLiteral("label")).toString();
  if (!label.isEmpty()) out.push_back({id, label});
  arg.beginArray();
  while (!arg.atEnd()) {
    QDBusVariant child;
    arg >> child;
    read_layout(child.variant().value<QDBusArgument>(), out);
  }
  arg.endArray();
  arg.endStructure();
}

// One property of the item, as the Properties interface answers it.
QDBusMessage item_property(const QDBusConnection& conn, const QString& service, const QString& path, const QString& name) {
  QDBusMessage get = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << QStringLiteral("org.kde.StatusNotifierItem") << name;
  return answered(conn, get);
}

// The item's tooltip title from its ToolTip property, (sa(iiay)ss).
QString tooltip_title(const QDBusConnection& conn, const QString& service, const QString& path) {
  const QDBusMessage reply = item_property(conn, service, path, QStringLiteral("ToolTip"));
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

// First, while no watcher is on the bus: Qt settles once per process whether its items go
// over D-Bus, so this tells whether a host that starts later still gets the item.
TEST(TrayHost, AHostThatStartsAfterTheProgramGetsTheItem) {
  ASSERT_EQ(watcher, nullptr);
  auto [tx, picked] = kit::channel<tray::Chosen>();
  tray::Tray t(std::move(tx));
  t.say(tray::Said{"2", {{"main", "main"}}});
  EXPECT_FALSE(t.hosted());
  EXPECT_EQ(t.icon(), nullptr) << "no item while nothing could show it";
  start_watcher(QStringLiteral("watcher 1"));
  const auto item = registered_after(0);
  ASSERT_FALSE(item.first.isEmpty()) << "the item never registered with the watcher that came";
  EXPECT_TRUE(t.hosted());
}

TEST(TrayHost, AWatcherThatRestartsGetsTheItemAgain) {
  auto [tx, picked] = kit::channel<tray::Chosen>();
  const qsizetype before = watcher->items().size();
  tray::Tray t(std::move(tx));
  t.say(tray::Said{"", {{"main", "main"}}});
  ASSERT_FALSE(registered_after(before).first.isEmpty());
  stop_watcher();
  ASSERT_TRUE(support::pump_until([&] { return !t.hosted(); }));
  start_watcher(QStringLiteral("watcher 2"));
  ASSERT_FALSE(registered_after(0).first.isEmpty()) << "the item never registered with the new watcher";
  // The host reads an item it was given that answers (Qt's own item may also have
  // registered once before it was made anew).
  auto conn = QDBusConnection::connectToBus(bus->address(), QStringLiteral("host again"));
  EXPECT_TRUE(support::pump_until([&] {
    for (const QString& item : watcher->items()) {
      const auto slash = item.indexOf(QLatin1Char('/'));
      if (tooltip_title(conn, item.left(slash), item.mid(slash)) == QStringLiteral("cabwright")) return true;
    }
    return false;
  }));
  QDBusConnection::disconnectFromBus(QStringLiteral("host again"));
}

TEST(TrayHost, TheItemRegistersShowsItsTitleAndALeftClickShowsTheWindow) {
  auto [tx, rx] = kit::channel<tray::Chosen>();
  // A variable of its own for the lambdas below: clang 14 lets none capture a structured binding.
  auto& picked = rx;
  const qsizetype before = watcher->items().size();
  tray::Tray t(std::move(tx));
  t.say(tray::Said{"3", {{"main", "main"}}});
  const auto item = registered_after(before);
  const QString &service = item.first, &path = item.second;
  ASSERT_FALSE(service.isEmpty()) << "the item never registered";
  auto conn = QDBusConnection::connectToBus(bus->address(), QStringLiteral("host"));
  EXPECT_EQ(tooltip_title(conn, service, path).toStdString(), "cabwright · 3");
  EXPECT_TRUE(t.hosted());
  QDBusMessage activate =
      QDBusMessage::createMethodCall(service, path, QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
  activate << 0 << 0;
  conn.asyncCall(activate);
  std::optional<tray::Chosen> got;
  ASSERT_TRUE(support::pump_until([&] { return (got = picked.try_recv()).has_value(); }));
  EXPECT_EQ(*got, tray::Chosen{tray::Chosen::Show{}});
  QDBusConnection::disconnectFromBus(QStringLiteral("host"));
}

std::string shown(const QString& label) { return tray::test::shown_by_host(label.toStdString()); }

// The item's exported menu: its path (the item's "Menu" property) and its rows from
// GetLayout; an empty path when either does not answer.
std::pair<QString, std::vector<MenuRow>> menu_of(const QDBusConnection& conn, const QString& service, const QString& path) {
  const QDBusMessage menu_reply = item_property(conn, service, path, QStringLiteral("Menu"));
  if (menu_reply.type() != QDBusMessage::ReplyMessage) return {};
  const QString menu = menu_reply.arguments().first().value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
  QDBusMessage layout_call =
      QDBusMessage::createMethodCall(service, menu, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
  layout_call << 0 << -1 << QStringList{};
  const QDBusMessage layout = answered(conn, layout_call);
  if (layout.type() != QDBusMessage::ReplyMessage || layout.arguments().size() != 2) return {};
  std::vector<MenuRow> rows;
  read_layout(layout.arguments()[1].value<QDBusArgument>(), rows);
  return {menu, rows};
}

std::vector<std::string> shown_labels(const std::vector<MenuRow>& rows) {
  std::vector<std::string> labels;
  for (const auto& r : rows) labels.push_back(shown(r.label));
  return labels;
}

TEST(TrayHost, AMenuRowTheHostClicksChoosesItsYard) {
  auto [tx, rx] = kit::channel<tray::Chosen>();
  // A variable of its own for the lambdas below: clang 14 lets none capture a structured binding.
  auto& picked = rx;
  const qsizetype before = watcher->items().size();
  tray::Tray t(std::move(tx));
  t.say(tray::Said{"", {{"main", "main"}, {"far · 2", "far"}}});
  const auto item = registered_after(before);
  const QString &service = item.first, &path = item.second;
  ASSERT_FALSE(service.isEmpty()) << "the item never registered";
  auto conn = QDBusConnection::connectToBus(bus->address(), QStringLiteral("host menu"));

  const auto exported = menu_of(conn, service, path);
  const QString& menu = exported.first;
  const std::vector<MenuRow>& rows = exported.second;
  ASSERT_FALSE(menu.isEmpty()) << "the menu did not answer";
  EXPECT_EQ(shown_labels(rows), (std::vector<std::string>{"main", "far · 2", "Show window", "Quit cabwright"}));
  const QString dbusmenu = QStringLiteral("com.canonical.dbusmenu");

  // The host's click on a row is an event "clicked" on the row's id.
  const auto click = [&](const char* label) {
    auto row = std::find_if(rows.begin(), rows.end(), [&](const MenuRow& r) { return shown(r.label) == label; });
    if (row == rows.end()) return false;
    QDBusMessage event = QDBusMessage::createMethodCall(service, menu, dbusmenu, QStringLiteral("Event"));
    event << row->id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
    return answered(conn, event).type() == QDBusMessage::ReplyMessage;
  };
  ASSERT_TRUE(click("far · 2"));
  ASSERT_TRUE(click("Show window"));
  std::vector<tray::Chosen> got;
  ASSERT_TRUE(support::pump_until([&] {
    while (auto c = picked.try_recv()) got.push_back(*c);
    return got.size() >= 2;
  }));
  EXPECT_EQ(got, (std::vector<tray::Chosen>{{tray::Chosen::Yard{"far"}}, {tray::Chosen::Show{}}}));
  QDBusConnection::disconnectFromBus(QStringLiteral("host menu"));
}

TEST(TrayHost, YardNamesShowInTheHostsMenuExactlyAsWritten) {
  const std::vector<std::string> names{"second_yard & co", "R&D", "a && b", "trailing &", "_lead_", "&"};
  tray::Said said;
  for (const auto& n : names) said.rows.push_back({n, n});
  auto [tx, picked] = kit::channel<tray::Chosen>();
  const qsizetype before = watcher->items().size();
  tray::Tray t(std::move(tx));
  t.say(said);
  const auto item = registered_after(before);
  ASSERT_FALSE(item.first.isEmpty()) << "the item never registered";
  auto conn = QDBusConnection::connectToBus(bus->address(), QStringLiteral("host names"));
  const auto [menu, rows] = menu_of(conn, item.first, item.second);
  ASSERT_FALSE(menu.isEmpty()) << "the menu did not answer";
  std::vector<std::string> want = names;
  want.insert(want.end(), {"Show window", "Quit cabwright"});
  EXPECT_EQ(shown_labels(rows), want);
  QDBusConnection::disconnectFromBus(QStringLiteral("host names"));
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
  // The host answers on its own thread: Qt asks it synchronously. The tests start it.
  watching = std::make_unique<QThread>();
  watching->start();
  const int failed = RUN_ALL_TESTS();
  stop_watcher();
  watching->quit();
  watching->wait();
  return failed;
}

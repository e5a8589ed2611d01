// A notification server on a test's bus: records every Notify, answers its capabilities
// (with or without "body-markup") and sends the signals a desktop's server sends.
#pragma once

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace support {

// Runs the thread's event loop until `done` holds; the limit only ends a test that has
// already failed.
inline bool pump_until(const std::function<bool()>& done) {
  // `done` is asked once per turn: it may take what it waits for.
  QDeadlineTimer limit(20000);
  for (;;) {
    if (done()) return true;
    if (limit.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
}

class FakeNotifications final : public QDBusVirtualObject {
 public:
  struct Notified {
    QString app;
    uint replaces = 0;
    QString icon, title, body;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;
    uint id = 0;
  };

  FakeNotifications(const QString& address, bool markup, const QString& name = QStringLiteral("fake notifications"))
      : name_(name), bus_(QDBusConnection::connectToBus(address, name)), markup_(markup) {
    bus_.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), this);
    bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
  }
  ~FakeNotifications() override {
    bus_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    bus_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(name_);
  }

  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
    const auto args = m.arguments();
    if (m.member() == QStringLiteral("GetCapabilities")) {
      QStringList caps{QStringLiteral("actions"), QStringLiteral("body")};
      if (markup_) caps << QStringLiteral("body-markup");
      ++capabilities_asked;
      return bus.send(m.createReply(caps));
    }
    if (m.member() == QStringLiteral("Notify") && args.size() == 8) {
      Notified n{args[0].toString(), args[1].toUInt(), args[2].toString(), args[3].toString(),
                 args[4].toString(), args[5].toStringList(),
                 qdbus_cast<QVariantMap>(args[6]), args[7].toInt(), 0};
      n.id = n.replaces != 0 ? n.replaces : ++next_;
      notified.push_back(n);
      return bus.send(m.createReply(n.id));
    }
    return false;
  }

  // The operator clicks notification `id` (action "default" unless said otherwise).
  void click(uint id, const QString& action = QStringLiteral("default")) {
    signal(QStringLiteral("ActionInvoked"), {id, action});
  }
  void close(uint id) { signal(QStringLiteral("NotificationClosed"), {id, 2u}); }

  std::vector<Notified> notified;
  int capabilities_asked = 0;

 private:
  void signal(const QString& member, const QVariantList& args) {
    auto s = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                        QStringLiteral("org.freedesktop.Notifications"), member);
    s.setArguments(args);
    bus_.send(s);
  }

  QString name_;
  QDBusConnection bus_;
  bool markup_;
  uint next_ = 0;
};

}  // namespace support

// A StatusNotifierWatcher on a test's session bus: the tray host's registry that Qt asks
// whether a host shows items, and that items register with.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QStringList>

namespace support {

class FakeWatcher final : public QDBusVirtualObject {
 public:
  FakeWatcher(const QString& address, const QString& name = QStringLiteral("fake watcher"))
      : name_(name), bus_(QDBusConnection::connectToBus(address, name)) {
    bus_.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), this);
    bus_.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
  }
  ~FakeWatcher() override {
    bus_.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    bus_.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    QDBusConnection::disconnectFromBus(name_);
  }

  // The registered items as "{bus name}{path}"; any thread.
  QStringList items() const {
    QMutexLocker lock(&m_);
    return items_;
  }

  QString introspect(const QString&) const override {
    return QStringLiteral(
        "<interface name=\"org.kde.StatusNotifierWatcher\">"
        "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
        "<method name=\"RegisterStatusNotifierHost\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
        "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
        "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
        "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
        "<signal name=\"StatusNotifierItemRegistered\"><arg type=\"s\"/></signal>"
        "</interface>");
  }

  bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
    const auto args = m.arguments();
    if (m.interface() == QStringLiteral("org.freedesktop.DBus.Introspectable")) {
      return bus.send(m.createReply(QStringLiteral("<node>") + introspect({}) + QStringLiteral("</node>")));
    }
    if (m.member() == QStringLiteral("Get") && args.size() == 2) {
      const QString p = args[1].toString();
      if (p == QStringLiteral("IsStatusNotifierHostRegistered")) return bus.send(m.createReply(QVariant::fromValue(QDBusVariant(true))));
      if (p == QStringLiteral("ProtocolVersion")) return bus.send(m.createReply(QVariant::fromValue(QDBusVariant(0))));
      if (p == QStringLiteral("RegisteredStatusNotifierItems")) {
        return bus.send(m.createReply(QVariant::fromValue(QDBusVariant(items()))));
      }
    }
    if (m.member() == QStringLiteral("RegisterStatusNotifierItem") && args.size() == 1) {
      // An item names its bus name, or its path on the caller's connection.
      QString item = args[0].toString();
      item = item.startsWith(QLatin1Char('/')) ? m.service() + item : item + QStringLiteral("/StatusNotifierItem");
      {
        QMutexLocker lock(&m_);
        items_.push_back(item);
      }
      return bus.send(m.createReply());
    }
    if (m.member() == QStringLiteral("RegisterStatusNotifierHost")) return bus.send(m.createReply());
    return false;
  }

 private:
  QString name_;
  QDBusConnection bus_;
  mutable QMutex m_;
  QStringList items_;
};

}  // namespace support

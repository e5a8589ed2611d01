// A polkit authority on a test's bus: lists the actions it is given, and holds every
// CheckAuthorization until the test answers it.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QMap>
#include <QVariantMap>

#include <vector>

namespace support {

struct PolkitAction {
  QString id;
};

inline QDBusArgument& operator<<(QDBusArgument& arg, const PolkitAction& a) {
  arg.beginStructure();
  arg << a.id << QStringLiteral("a description") << QStringLiteral("a message") << QStringLiteral("a vendor")
      << QString() << QString() << 2u << 2u << 2u << QMap<QString, QString>{};
  arg.endStructure();
  return arg;
}
inline const QDBusArgument& operator>>(const QDBusArgument& arg, PolkitAction&) { return arg; }

}  // namespace support

Q_DECLARE_METATYPE(support::PolkitAction)

namespace support {

class FakePolkit final : public QDBusVirtualObject {
 public:
  struct Check {
    QString subject_kind;
    QVariantMap subject;
    QString action;
    QMap<QString, QString> details;
    uint flags = 0;
    QDBusMessage call;
  };
  // How a held check is answered.
  struct Answer {
    bool authorized = false;
    QString error;  // a D-Bus error name in place of an answer
  };

  FakePolkit(const QString& address, std::vector<QString> actions, const QString& name = QStringLiteral("fake polkit"))
      : name_(name), bus_(QDBusConnection::connectToBus(address, name)), actions_(std::move(actions)) {
    qDBusRegisterMetaType<PolkitAction>();
    qDBusRegisterMetaType<QList<PolkitAction>>();
    qDBusRegisterMetaType<QMap<QString, QString>>();
    bus_.registerVirtualObject(QStringLiteral("/org/freedesktop/PolicyKit1/Authority"), this);
    bus_.registerService(QStringLiteral("org.freedesktop.PolicyKit1"));
  }
  ~FakePolkit() override {
    bus_.unregisterService(QStringLiteral("org.freedesktop.PolicyKit1"));
    bus_.unregisterObject(QStringLiteral("/org/freedesktop/PolicyKit1/Authority"));
    QDBusConnection::disconnectFromBus(name_);
  }

  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
    const auto args = m.arguments();
    if (m.member() == QStringLiteral("EnumerateActions")) {
      QList<PolkitAction> list;
      for (const auto& id : actions_) list.push_back(PolkitAction{id});
      return bus.send(m.createReply(QVariant::fromValue(list)));
    }
    if (m.member() == QStringLiteral("CheckAuthorization") && args.size() == 5) {
      Check c;
      const auto subject = args[0].value<QDBusArgument>();
      subject.beginStructure();
      subject >> c.subject_kind >> c.subject;
      subject.endStructure();
      c.action = args[1].toString();
      args[2].value<QDBusArgument>() >> c.details;
      c.flags = args[3].toUInt();
      m.setDelayedReply(true);
      c.call = m;
      checks.push_back(c);
      return true;
    }
    return false;
  }

  void answer(std::size_t check, Answer a) {
    const QDBusMessage& call = checks.at(check).call;
    if (!a.error.isEmpty()) {
      bus_.send(call.createErrorReply(a.error, QStringLiteral("refused by the test")));
      return;
    }
    QDBusArgument result;
    result.beginStructure();
    result << a.authorized << false << QMap<QString, QString>{};
    result.endStructure();
    bus_.send(call.createReply(QVariant::fromValue(result)));
  }

  std::vector<Check> checks;

 private:
  QString name_;
  QDBusConnection bus_;
  std::vector<QString> actions_;
};

}  // namespace support

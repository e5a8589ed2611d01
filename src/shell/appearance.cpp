#include "shell/appearance.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "kit/app.h"

namespace shell {

namespace {

const QString SERVICE = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PATH = QStringLiteral("/org/freedesktop/portal/desktop");
const QString INTERFACE = QStringLiteral("org.freedesktop.portal.Settings");
const QString SPACE = QStringLiteral("org.freedesktop.appearance");
const QString KEY = QStringLiteral("color-scheme");

// The portal wraps the value in one variant, older ones in two.
QVariant unwrapped(QVariant v) {
  while (v.userType() == qMetaTypeId<QDBusVariant>()) v = v.value<QDBusVariant>().variant();
  return v;
}

}  // namespace

std::optional<kit::Appearance> appearance_of_scheme(std::uint32_t scheme) {
  if (scheme == 1) return kit::Appearance::Dark;
  if (scheme == 2) return kit::Appearance::Light;
  return std::nullopt;
}

AppearanceWatch::AppearanceWatch(kit::App& app, std::optional<QDBusConnection> bus) : app_(app), bus_(std::move(bus)) {
  if (bus_ && !bus_->isConnected()) bus_.reset();
  if (!bus_) return;
  bus_->connect(SERVICE, PATH, INTERFACE, QStringLiteral("SettingChanged"), this,
                SLOT(changed(QString, QString, QDBusVariant)));
  QDBusMessage read = QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, QStringLiteral("Read"));
  read << SPACE << KEY;
  auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(read), this);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    const QDBusMessage reply = w->reply();
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) apply(reply.arguments().first());
    w->deleteLater();
  });
}

void AppearanceWatch::changed(const QString& space, const QString& key, const QDBusVariant& value) {
  if (space == SPACE && key == KEY) apply(QVariant::fromValue(value));
}

void AppearanceWatch::apply(const QVariant& value) {
  bool ok = false;
  const std::uint32_t scheme = unwrapped(value).toUInt(&ok);
  const auto stated = ok ? appearance_of_scheme(scheme) : std::nullopt;
  app_.set_appearance(stated.value_or(app_.platform().appearance()));
}

}  // namespace shell

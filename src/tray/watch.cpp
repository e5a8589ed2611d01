#include "tray/watch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace tray {

namespace {

const QString WATCHER = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WATCHER_PATH = QStringLiteral("/StatusNotifierWatcher");

}  // namespace

Watch::Watch(QDBusConnection bus, std::function<void()> ready)
    : bus_(std::move(bus)),
      ready_(std::move(ready)),
      names_(new QDBusServiceWatcher(WATCHER, bus_, QDBusServiceWatcher::WatchForOwnerChange, this)) {
  connect(names_, &QDBusServiceWatcher::serviceRegistered, this, [this] { came(); });
  connect(names_, &QDBusServiceWatcher::serviceUnregistered, this, [this] { hosted_ = false; });
  bus_.connect(WATCHER, WATCHER_PATH, WATCHER, QStringLiteral("StatusNotifierHostRegistered"), this,
               SLOT(host_registered()));
  came();
}

void Watch::came() {
  hosted_ = false;
  ask();
}

void Watch::host_registered() {
  if (!hosted_) ask();
}

// Whether the watcher now on the bus has a host; asked without waiting.
void Watch::ask() {
  QDBusMessage get = QDBusMessage::createMethodCall(WATCHER, WATCHER_PATH, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << WATCHER << QStringLiteral("IsStatusNotifierHostRegistered");
  auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusMessage reply = w->reply();
    const bool has_host = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                          reply.arguments().first().value<QDBusVariant>().variant().toBool();
    if (!has_host || hosted_) return;
    hosted_ = true;
    if (ready_) ready_();
  });
}

bool xembed_tray() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  auto* x11 = app != nullptr ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
  if (c == nullptr) return false;
  constexpr const char* NAME = "_NET_SYSTEM_TRAY_S0";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(NAME)), NAME), nullptr);
  if (atom == nullptr) return false;
  const xcb_atom_t selection = atom->atom;
  std::free(atom);
  if (selection == XCB_NONE) return false;
  xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
  if (owner == nullptr) return false;
  const bool owned = owner->owner != XCB_NONE;
  std::free(owner);
  return owned;
}

}  // namespace tray

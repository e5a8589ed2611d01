#include "notify_desktop/desktop.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <cstdlib>

#include "dock/dock.h"

namespace notify {

namespace {

const QString SERVICE = QStringLiteral("org.freedesktop.Notifications");
const QString PATH = QStringLiteral("/org/freedesktop/Notifications");
const QString INTERFACE = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage call(const QString& method) { return QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, method); }

QDBusMessage bus_call(const QString& method) {
  return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                        QStringLiteral("org.freedesktop.DBus"), method);
}

// Runs `then` with the reply on this thread once it arrives.
template <class F>
void on_reply(QDBusConnection& bus, const QDBusMessage& message, QObject* context, F then) {
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), context);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [then = std::move(then)](QDBusPendingCallWatcher* w) mutable {
    then(QDBusMessage(w->reply()));
    w->deleteLater();
  });
}

bool answered_true(const QDBusMessage& reply) {
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() && reply.arguments().first().toBool();
}

}  // namespace

std::string escape_markup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

Desktop::Desktop(std::optional<QDBusConnection> bus) : bus_(std::move(bus)) {
  if (bus_ && !bus_->isConnected()) bus_.reset();
  if (!bus_) return;
  bus_->connect(SERVICE, PATH, INTERFACE, QStringLiteral("ActionInvoked"), this, SLOT(invoked(uint, QString)));
  bus_->connect(SERVICE, PATH, INTERFACE, QStringLiteral("NotificationClosed"), this, SLOT(closed(uint, uint)));
  bus_->connect(SERVICE, PATH, INTERFACE, QStringLiteral("ActivationToken"), this, SLOT(token(uint, QString)));
  learn_capabilities();
}

void Desktop::learn_capabilities() {
  asking_ = true;
  on_reply(*bus_, call(QStringLiteral("GetCapabilities")), this, [this](const QDBusMessage& reply) {
    asking_ = false;
    // No server answers (asking would have started one that can be): what waits cannot be
    // shown, and a server that comes later is asked again.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
      waiting_.clear();
      return;
    }
    markup_ = reply.arguments().first().toStringList().contains(QStringLiteral("body-markup"));
    for (const auto& t : std::exchange(waiting_, {})) post(t);
  });
}

kit::Receiver<Permission> Desktop::ask() {
  auto [tx, rx] = kit::bounded<Permission>();
  if (!bus_) {
    tx.send(Permission{NO_BUS});
    return std::move(rx);
  }
  QDBusMessage owner = bus_call(QStringLiteral("NameHasOwner"));
  owner << SERVICE;
  on_reply(*bus_, owner, this, [this, tx = std::move(tx)](const QDBusMessage& reply) mutable {
    if (answered_true(reply)) {
      tx.send(Permission{});
      return;
    }
    on_reply(*bus_, bus_call(QStringLiteral("ListActivatableNames")), this, [tx = std::move(tx)](const QDBusMessage& names) {
      const bool can = names.type() == QDBusMessage::ReplyMessage && !names.arguments().isEmpty() &&
                       names.arguments().first().toStringList().contains(SERVICE);
      tx.send(can ? Permission{} : Permission{NO_SERVICE});
    });
  });
  return std::move(rx);
}

void Desktop::show(const Telling& telling) {
  if (!bus_) return;
  // The body is worded once the server has said whether it reads markup.
  if (!markup_) {
    waiting_.push_back(telling);
    if (!asking_) learn_capabilities();
    return;
  }
  post(telling);
}

void Desktop::post(const Telling& telling) {
  const std::string identifier = name(telling.yard, telling.row);
  const auto last = last_.find(identifier);
  const uint replaces = last == last_.end() ? 0 : last->second;
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(dock::APP_ID));
  QDBusMessage message = call(QStringLiteral("Notify"));
  const std::string body = *markup_ ? escape_markup(telling.body) : telling.body;
  message << QStringLiteral("cabwright") << replaces << QStringLiteral("cabwright")
          << QString::fromStdString(telling.title) << QString::fromStdString(body)
          << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << hints << -1;
  on_reply(*bus_, message, this, [this, identifier](const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
    keep(reply.arguments().first().toUInt(), identifier);
  });
}

void Desktop::keep(uint id, const std::string& identifier) {
  forget(id);
  ids_.emplace_back(id, identifier);
  last_[identifier] = id;
  if (ids_.size() > KEPT_IDS) forget(ids_.front().first);
}

void Desktop::forget(uint id) {
  auto it = std::find_if(ids_.begin(), ids_.end(), [&](const auto& p) { return p.first == id; });
  if (it == ids_.end()) return;
  auto last = last_.find(it->second);
  if (last != last_.end() && last->second == id) last_.erase(last);
  ids_.erase(it);
}

kit::Receiver<Click> Desktop::activated() {
  auto [tx, rx] = kit::channel<Click>();
  std::erase_if(clicks_, [](const kit::Sender<Click>& s) { return !s.receiver_alive(); });
  clicks_.push_back(std::move(tx));
  return std::move(rx);
}

void Desktop::invoked(uint id, const QString& action) {
  if (action != QStringLiteral("default")) return;
  auto it = std::find_if(ids_.begin(), ids_.end(), [&](const auto& p) { return p.first == id; });
  if (it == ids_.end()) return;
  auto click = row(it->second);
  if (!click) return;
  for (const auto& tx : clicks_) tx.send(*click);
}

void Desktop::closed(uint id, uint) { forget(id); }

// A server sends the token of a click just before the click: the window the click brings
// forward takes it, so that a Wayland compositor lets it have the keyboard.
void Desktop::token(uint id, const QString& token) {
  if (std::none_of(ids_.begin(), ids_.end(), [&](const auto& p) { return p.first == id; })) return;
  dock::next_activation(token.toStdString());
}

std::unique_ptr<System> desktop() {
  std::optional<QDBusConnection> bus;
  if (dock::session_bus_known([](const char* name) { return std::getenv(name); })) bus = QDBusConnection::sessionBus();
  return std::make_unique<Desktop>(std::move(bus));
}

}  // namespace notify

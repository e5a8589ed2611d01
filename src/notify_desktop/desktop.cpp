#include "notify_desktop/desktop.h"

#include <QDBusArgument>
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

// The carried size sent as a notification's image where no theme has the icon.
constexpr int NOTIFY_ICON = 64;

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

QVariant image_data(const QImage& image) {
  if (image.isNull()) return {};
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  QByteArray bytes;
  for (int y = 0; y < rgba.height(); ++y) {
    bytes.append(reinterpret_cast<const char*>(rgba.constScanLine(y)), rgba.width() * 4);
  }
  QDBusArgument arg;
  arg.beginStructure();
  arg << rgba.width() << rgba.height() << rgba.width() * 4 << true << 8 << 4 << bytes;
  arg.endStructure();
  return QVariant::fromValue(arg);
}

Desktop::Desktop(std::optional<QDBusConnection> bus, bool icon_themed) : bus_(std::move(bus)), icon_themed_(icon_themed) {
  if (bus_ && !bus_->isConnected()) bus_.reset();
  if (!bus_) return;
  bus_->connect(SERVICE, PATH, INTERFACE, QStringLiteral("ActionInvoked"), this, SLOT(invoked(uint, QString)));
  bus_->connect(SERVICE, PATH, INTERFACE, QStringLiteral("NotificationClosed"), this, SLOT(closed(uint, uint)));
  bus_->connect(SERVICE, PATH, INTERFACE, QStringLiteral("ActivationToken"), this, SLOT(token(uint, QString)));
  // A service that starts, or is replaced, after this program is asked afresh.
  watcher_ = new QDBusServiceWatcher(SERVICE, *bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, &Desktop::service_came);
  connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, &Desktop::service_left);
  learn_capabilities();
}

void Desktop::learn_capabilities() {
  asking_ = true;
  const std::uint64_t sent = asked_;
  on_reply(*bus_, call(QStringLiteral("GetCapabilities")), this, [this, sent](const QDBusMessage& reply) {
    asking_ = false;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
      // Asked before a server came: the one that came is asked now.
      if (came_ && *came_ > sent) {
        learn_capabilities();
        return;
      }
      // No server answers (asking would have started one that can be): what waits cannot
      // be shown, and a server that comes later is asked again.
      waiting_.clear();
      return;
    }
    markup_ = reply.arguments().first().toStringList().contains(QStringLiteral("body-markup"));
    for (const auto& t : std::exchange(waiting_, {})) post(t);
    // A server that came has answered: it can be told that notifications work.
    if (const auto came = std::exchange(came_, std::nullopt); came && *came == asked_ && permission_) {
      permission_->send(Permission{});
    }
  });
}

void Desktop::service_came(const QString&) {
  // The new server may read markup where the last did not, or the other way round; one
  // question in flight serves both.
  markup_.reset();
  came_ = ++asked_;
  if (!asking_) learn_capabilities();
}

void Desktop::service_left(const QString&) {
  // Another service may still be started on demand; the answer says so.
  if (permission_) check(*permission_);
}

kit::Receiver<Permission> Desktop::ask() {
  auto [tx, rx] = kit::channel<Permission>();
  if (!bus_) {
    tx.send(Permission{NO_BUS});
    return std::move(rx);
  }
  // Only the latest ask hears of later changes: an earlier receiver ends with its answer.
  permission_ = tx;
  check(std::move(tx));
  return std::move(rx);
}

void Desktop::check(kit::Sender<Permission> tx) {
  // A later check, or a service come meanwhile, has the last word: its answer is newer.
  const std::uint64_t asked = ++asked_;
  QDBusMessage owner = bus_call(QStringLiteral("NameHasOwner"));
  owner << SERVICE;
  on_reply(*bus_, owner, this, [this, asked, tx = std::move(tx)](const QDBusMessage& reply) mutable {
    if (answered_true(reply)) {
      if (asked == asked_) tx.send(Permission{});
      return;
    }
    on_reply(*bus_, bus_call(QStringLiteral("ListActivatableNames")), this,
             [this, asked, tx = std::move(tx)](const QDBusMessage& names) {
               const bool can = names.type() == QDBusMessage::ReplyMessage && !names.arguments().isEmpty() &&
                                names.arguments().first().toStringList().contains(SERVICE);
               if (asked == asked_) tx.send(can ? Permission{} : Permission{NO_SERVICE});
             });
  });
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
  // The installed icon by its name; where no theme has it, its pixels.
  QString icon = QString::fromLatin1(dock::APP_ID);
  if (!icon_themed_) {
    if (const QVariant pixels = image_data(dock::icon_image(NOTIFY_ICON)); pixels.isValid()) {
      hints.insert(QStringLiteral("image-data"), pixels);
      icon.clear();
    }
  }
  QDBusMessage message = call(QStringLiteral("Notify"));
  const std::string body = *markup_ ? escape_markup(telling.body) : telling.body;
  message << QStringLiteral("cabwright") << replaces << icon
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
  const auto getenv = [](const char* name) { return std::getenv(name); };
  std::optional<QDBusConnection> bus;
  if (dock::session_bus_known(getenv)) bus = QDBusConnection::sessionBus();
  return std::make_unique<Desktop>(std::move(bus), dock::icon_in_theme(getenv));
}

}  // namespace notify

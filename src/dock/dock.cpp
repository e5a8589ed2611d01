#include "dock/dock.h"

#include "kit/app.h"
#include "kit/image.h"
#include "kit/window.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QScreen>
#include <QThread>
#include <QVariantMap>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace dock {
namespace {

// The desktop's window calls are only safe from the thread that owns the application.
bool on_ui_thread() {
  auto* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace

QByteArray icon_png() {
  QFile file(QStringLiteral(":/cabwright/cabwright.png"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

namespace {

// The icon's carried sizes: their sides, smallest first, with their resource paths.
std::vector<std::pair<int, QString>> carried_sizes() {
  std::vector<std::pair<int, QString>> out;
  const QDir sizes(QStringLiteral(":/cabwright/icon"));
  for (const QString& name : sizes.entryList(QDir::Files)) {
    const int side = name.section(QLatin1Char('.'), 0, 0).toInt();
    if (side > 0) out.emplace_back(side, sizes.filePath(name));
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// Copied out, since the resource's bytes need not be aligned as an image's words must be.
QImage carried_image(int side, const QString& path) {
  const QResource pixels(path);
  if (pixels.compressionAlgorithm() != QResource::NoCompression) return {};
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  if (image.sizeInBytes() != pixels.size()) return {};
  std::memcpy(image.bits(), pixels.data(), static_cast<std::size_t>(pixels.size()));
  return image;
}

QIcon window_icon() {
  QIcon icon;
  for (const auto& [side, path] : carried_sizes()) {
    QImage image = carried_image(side, path);
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(std::move(image)));
  }
  return icon;
}

QImage icon_image(int side) {
  return carried_image(side, QStringLiteral(":/cabwright/icon/%1.argb").arg(side));
}

namespace {

// The folders an icon theme is looked up in, in the order of the icon theme rules.
std::vector<std::string> icon_folders(const std::function<const char*(const char*)>& getenv) {
  std::vector<std::string> out;
  const auto set = [](const char* v) { return v != nullptr && v[0] != '\0'; };
  const char* home = getenv("HOME");
  if (set(home)) out.push_back(std::string(home) + "/.icons");
  const char* data_home = getenv("XDG_DATA_HOME");
  if (set(data_home)) {
    out.push_back(std::string(data_home) + "/icons");
  } else if (set(home)) {
    out.push_back(std::string(home) + "/.local/share/icons");
  }
  const char* dirs = getenv("XDG_DATA_DIRS");
  const std::string list = set(dirs) ? dirs : "/usr/local/share:/usr/share";
  std::size_t from = 0;
  while (from <= list.size()) {
    const std::size_t colon = std::min(list.find(':', from), list.size());
    if (colon > from) out.push_back(list.substr(from, colon - from) + "/icons");
    from = colon + 1;
  }
  return out;
}

}  // namespace

bool icon_in_theme(const std::function<const char*(const char*)>& getenv) {
  const QString file = QStringLiteral("/apps/") + QLatin1String(APP_ID) + QStringLiteral(".png");
  for (const std::string& folder : icon_folders(getenv)) {
    const QDir hicolor(QString::fromStdString(folder) + QStringLiteral("/hicolor"));
    if (!hicolor.exists()) continue;
    for (const QString& size : hicolor.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      if (QFile::exists(hicolor.filePath(size) + file)) return true;
    }
  }
  return false;
}

std::shared_ptr<const kit::Image> icon_at(int points) {
  const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  const QScreen* screen = app != nullptr ? QGuiApplication::primaryScreen() : nullptr;
  const double ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
  const int want = static_cast<int>(std::ceil(points * ratio));
  const auto sizes = carried_sizes();
  auto it = std::find_if(sizes.begin(), sizes.end(), [want](const auto& s) { return s.first >= want; });
  // The largest that reads, when none covers it or the one that does fails.
  std::vector<std::pair<int, QString>> order(it, sizes.end());
  order.insert(order.end(), std::make_reverse_iterator(it), sizes.rend());
  for (const auto& [side, path] : order) {
    QImage image = carried_image(side, path);
    if (!image.isNull()) return kit::Image::from_qimage(image);
  }
  return nullptr;
}

void dock_icon() {
  if (!on_ui_thread() || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  const QIcon icon = window_icon();
  if (!icon.isNull()) QGuiApplication::setWindowIcon(icon);
}

void bring_forward(kit::App& app, kit::Window& window, std::string_view token) {
  if (!app.on_ui_thread()) return;
  next_activation(token);
  // Showing also restores a minimised window; a window merely activated stays iconic
  // under window managers that do not map it for the activation.
  if (!window.visible() || window.minimized()) window.show();
  window.raise();
  app.activate();
  window.activate();
}

bool hidden(kit::App& app) {
  if (!app.on_ui_thread()) return false;
  const auto windows = app.windows();
  if (windows.empty()) return false;
  for (const kit::Window* window : windows) {
    if (window->visible() && !window->minimized()) return false;
  }
  return true;
}

Badge::Badge(QDBusConnection bus) : bus_(std::move(bus)) {}

bool Badge::set(std::uint64_t count) {
  if (!on_ui_thread() || !bus_.isConnected()) return false;
  if (last_ == count) return false;
  QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(BADGE_PATH),
                                                   QString::fromLatin1(BADGE_INTERFACE),
                                                   QStringLiteral("Update"));
  // The signal's count is signed; a sum beyond it shows the largest it can carry.
  const auto max = static_cast<std::uint64_t>(std::numeric_limits<qint64>::max());
  const qint64 shown = static_cast<qint64>(count > max ? max : count);
  QVariantMap properties;
  properties.insert(QStringLiteral("count"), QVariant::fromValue(shown));
  properties.insert(QStringLiteral("count-visible"), count > 0);
  signal << QString::fromLatin1(BADGE_APP_URI) << properties;
  if (!bus_.send(signal)) return false;
  last_ = count;
  return true;
}

bool Badge::clear(std::chrono::milliseconds limit) {
  if (!last_ || *last_ == 0 || !set(0)) return false;
  // The bus routes a connection's messages in order: once it answers a call sent after
  // the signal, the signal has gone out to the docks.
  const QDBusMessage ping = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
  (void)bus_.call(ping, QDBus::Block, static_cast<int>(limit.count()));
  return true;
}

bool session_bus_known(const std::function<const char*(const char*)>& getenv) {
  const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && address[0] != '\0') return true;
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] != '/') return false;
  struct stat st{};
  const std::string bus = std::string(runtime) + "/bus";
  return ::stat(bus.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

namespace {

// The process's badge, made on first use; none when the session has no bus.
std::optional<Badge>& process_badge() {
  static std::optional<Badge> badge;
  static bool looked = false;
  if (!looked) {
    looked = true;
    if (session_bus_known([](const char* name) { return std::getenv(name); })) {
      badge.emplace(QDBusConnection::sessionBus());
    }
  }
  return badge;
}

}  // namespace

void badge(std::uint64_t count) {
  if (!on_ui_thread()) return;
  if (auto& b = process_badge()) b->set(count);
}

void clear_badge() {
  if (!on_ui_thread()) return;
  if (auto& b = process_badge()) b->clear(std::chrono::milliseconds(1000));
}

std::string usable_token(std::string_view token) {
  constexpr std::size_t MOST = 512;
  if (token.empty() || token.size() > MOST) return {};
  for (unsigned char c : token) {
    if (c <= 0x20 || c >= 0x7f) return {};
  }
  return std::string(token);
}

void next_activation(std::string_view token) {
  const std::string usable = usable_token(token);
  if (usable.empty() || !on_ui_thread()) return;
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(usable));
  }
}

}  // namespace dock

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

// One carried size: square, premultiplied ARGB words, as the build drew them. Copied out,
// since the resource's bytes need not be aligned as an image's words must be. Null when
// the resource is not such an image.
QImage carried(int side, const QString& path) {
  const QResource pixels(path);
  if (pixels.compressionAlgorithm() != QResource::NoCompression) return {};
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  if (image.sizeInBytes() != pixels.size()) return {};
  std::memcpy(image.bits(), pixels.data(), static_cast<std::size_t>(pixels.size()));
  return image;
}

}  // namespace

QIcon window_icon() {
  QIcon icon;
  for (const auto& [side, path] : carried_sizes()) {
    QImage image = carried(side, path);
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(std::move(image)));
  }
  return icon;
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
    QImage image = carried(side, path);
    if (!image.isNull()) return kit::Image::from_qimage(image);
  }
  return nullptr;
}

void dock_icon() {
  if (!on_ui_thread() || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  const QIcon icon = window_icon();
  if (!icon.isNull()) QGuiApplication::setWindowIcon(icon);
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

bool session_bus_known(const std::function<const char*(const char*)>& getenv) {
  const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && address[0] != '\0') return true;
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] != '/') return false;
  struct stat st{};
  const std::string bus = std::string(runtime) + "/bus";
  return ::stat(bus.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

void badge(std::uint64_t count) {
  if (!on_ui_thread()) return;
  static std::optional<Badge> process_badge;
  static bool looked = false;
  if (!looked) {
    looked = true;
    if (session_bus_known([](const char* name) { return std::getenv(name); })) {
      process_badge.emplace(QDBusConnection::sessionBus());
    }
  }
  if (process_badge) process_badge->set(count);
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

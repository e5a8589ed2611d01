// The desktop's notification service (org.freedesktop.Notifications) behind
// `notify::System`. Every call is asynchronous; replies and signals arrive on the UI
// thread's event loop.
#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QVariant>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "notify/notify.h"

namespace notify {

inline constexpr const char* NO_SERVICE = "cabwright cannot notify: no notification service answers on this desktop.";
inline constexpr const char* NO_BUS = "cabwright cannot notify: this session has no message bus.";

// Server ids remembered for clicks and replacement.
inline constexpr std::size_t KEPT_IDS = 256;

// "&", "<" and ">" as entities, for servers that read the body as markup.
std::string escape_markup(std::string_view text);

// The notification hint "image-data" for an image: width, height, row stride, alpha, bits
// per sample, channels and the RGBA bytes row by row; none for a null image.
QVariant image_data(const QImage& image);

class Desktop final : public QObject, public System {
  Q_OBJECT

 public:
  // `bus`: the session bus, none when the session has none. `icon_themed`: an icon theme
  // holds the program's icon, which notifications then name; else they carry its pixels.
  explicit Desktop(std::optional<QDBusConnection> bus, bool icon_themed = true);

  // The first answer once the bus has said whether a service is there; then a new one
  // each time a service takes the name (once it has answered) or the last one leaves.
  kit::Receiver<Permission> ask() override;
  void show(const Telling& telling) override;
  kit::Receiver<Click> activated() override;

 private Q_SLOTS:
  void invoked(uint id, const QString& action);
  void closed(uint id, uint reason);
  void token(uint id, const QString& token);
  void service_came(const QString& name);
  void service_left(const QString& name);

 private:
  // Answers `tx` with whether a service is there or can be started.
  void check(kit::Sender<Permission> tx);
  // Asks the server what it reads.
  void learn_capabilities();
  void post(const Telling& telling);
  void keep(uint id, const std::string& identifier);
  void forget(uint id);

  std::optional<QDBusConnection> bus_;
  bool icon_themed_;
  // Whether the server reads markup in bodies; none until it has said.
  std::optional<bool> markup_;
  bool asking_ = false;
  std::vector<Telling> waiting_;
  // Server id to identifier, oldest first, and the last id shown for an identifier.
  std::deque<std::pair<uint, std::string>> ids_;
  std::map<std::string, uint> last_;
  std::vector<kit::Sender<Click>> clicks_;
  // The latest ask's receiver, told when the service comes or goes.
  std::optional<kit::Sender<Permission>> permission_;
  // Counts the checks and arrivals, so that only the newest one answers.
  std::uint64_t asked_ = 0;
  // The count at which a service came, until it has answered.
  std::optional<std::uint64_t> came_;
  QDBusServiceWatcher* watcher_ = nullptr;  // a child of this
};

// The service on the session bus of this process; one that refuses with NO_BUS when the
// session names no bus.
std::unique_ptr<System> desktop();

}  // namespace notify

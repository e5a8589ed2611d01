// The desktop's notification service (org.freedesktop.Notifications) behind
// `notify::System`. Every call is asynchronous; replies and signals arrive on the UI
// thread's event loop.
#pragma once

#include <QDBusConnection>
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

class Desktop final : public QObject, public System {
  Q_OBJECT

 public:
  // `bus`: the session bus, none when the session has none.
  explicit Desktop(std::optional<QDBusConnection> bus);

  kit::Receiver<Permission> ask() override;
  void show(const Telling& telling) override;
  kit::Receiver<Click> activated() override;

 private Q_SLOTS:
  void invoked(uint id, const QString& action);
  void closed(uint id, uint reason);
  void token(uint id, const QString& token);

 private:
  void learn_capabilities();
  void post(const Telling& telling);
  void keep(uint id, const std::string& identifier);
  void forget(uint id);

  std::optional<QDBusConnection> bus_;
  // Whether the server reads markup in bodies; none until it has said.
  std::optional<bool> markup_;
  bool asking_ = false;
  std::vector<Telling> waiting_;
  // Server id to identifier, oldest first, and the last id shown for an identifier.
  std::deque<std::pair<uint, std::string>> ids_;
  std::map<std::string, uint> last_;
  std::vector<kit::Sender<Click>> clicks_;
};

// The service on the session bus of this process; one that refuses with NO_BUS when the
// session names no bus.
std::unique_ptr<System> desktop();

}  // namespace notify

// Whether the session has a tray host that shows StatusNotifierItems: a
// StatusNotifierWatcher on the bus with a host registered, watched through the name's
// owner changes and the watcher's signal for a host. Qt decides once per process whether
// its tray icons go over D-Bus, so the item waits for this before Qt is asked. UI thread.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QDBusServiceWatcher;

namespace tray {

class Watch final : public QObject {
  Q_OBJECT

 public:
  // `ready`: a watcher with a host has come (at start, or anew after one left).
  Watch(QDBusConnection bus, std::function<void()> ready);

  // A watcher with a host is there, as last heard.
  bool hosted() const { return hosted_; }

 private Q_SLOTS:
  void host_registered();

 private:
  void came();
  void ask();

  QDBusConnection bus_;
  std::function<void()> ready_;
  QDBusServiceWatcher* names_;  // a child of this
  bool hosted_ = false;
};

// An XEmbed tray (a "_NET_SYSTEM_TRAY_S0" selection owner) on this X display; false on
// other platforms.
bool xembed_tray();

}  // namespace tray

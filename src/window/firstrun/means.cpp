#include "window/firstrun/means.h"

#include <pthread.h>

#include <thread>

#include <cstdlib>

#include "dock/dock.h"
#include "notify_desktop/desktop.h"

namespace window::firstrun {

Means Means::real() {
  Means m;
  m.clock = [] { return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()); };
  m.zone = &model::system_zone();
  m.notifier = []() -> std::unique_ptr<notify::System> {
    std::optional<QDBusConnection> bus;
    if (dock::session_bus_known([](const char* name) { return std::getenv(name); })) bus = QDBusConnection::sessionBus();
    return std::make_unique<notify::Desktop>(std::move(bus));
  };
  m.badge = [](std::uint64_t count) { dock::badge(count); };
  m.start_thread = [](std::function<void()> body) {
    // Never joined: the thread ends through its control or when the window's side is gone.
    std::thread([body = std::move(body)] {
      pthread_setname_np(pthread_self(), "yard");
      body();
    }).detach();
  };
  return m;
}

}  // namespace window::firstrun

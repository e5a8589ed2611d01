#include "window/firstrun/means.h"

#include <pthread.h>

#include <thread>

#include <cstdlib>

#include "dock/dock.h"
#include "kit/opener.h"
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
  m.machine = fetch::Machine::here();
  m.find = [machine = m.machine] { return machine.shuntr(); };
  m.install = [machine = m.machine](std::optional<fetch::Progress> progress) {
    return machine.install(fetch::Site::built(), progress);
  };
  m.open = [](const std::string& address, kit::App& app) { kit::open_url(app, address); };
  return m;
}

}  // namespace window::firstrun

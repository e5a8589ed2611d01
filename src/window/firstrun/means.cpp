#include "window/firstrun/means.h"

#include <pthread.h>

#include <thread>

#include <cstdlib>

#include "audio/devices.h"
#include "dock/dock.h"
#include "kit/opener.h"
#include "notify_desktop/desktop.h"
#include "voice/start.h"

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
  m.open = [](const std::string& url, kit::App& app) { kit::open_url(app, url); };
  m.voice = [service = voice::Service{voice::service_address()}](
                bool on, const std::optional<std::filesystem::path>& settings_file, std::string_view counterpart,
                voice::Sender<voice::Update> updates) {
    return voice::start_session(on, settings_file, counterpart, std::move(updates), service);
  };
  m.audio = [](voice::Mic mic, voice::SharedQueue queue) -> util::Result<std::shared_ptr<void>> {
    auto devices = audio::consenting(std::move(mic), std::move(queue));
    if (!devices) return util::err(devices.error());
    return std::shared_ptr<void>(std::make_shared<audio::Devices>(std::move(*devices)));
  };
  return m;
}

}  // namespace window::firstrun

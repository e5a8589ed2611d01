#include "window/firstrun/means.h"

#include <pthread.h>

#include <QApplication>

#include <thread>

#include <cstdlib>

#include "audio/devices.h"
#include "dock/dock.h"
#include "kit/opener.h"
#include "notify_desktop/desktop.h"
#include "voice/start.h"
#include "shell/run.h"
#include "tray/tray.h"
#include "unlock/polkit.h"

namespace window::firstrun {

namespace {

class DesktopTray final : public TrayItem {
 public:
  explicit DesktopTray(kit::Sender<tray::Chosen> chosen) : tray_(std::move(chosen)) {}
  void say(std::optional<tray::Said> said) override { tray_.say(std::move(said)); }
  void show(theme::Look mark, kit::Appearance appearance) override { tray_.show(mark, appearance); }
  bool hosted() const override { return tray::Tray::hosted(); }

 private:
  tray::Tray tray_;
};

}  // namespace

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
  m.gesture = [](titlebar::Gesture g, kit::Window& w, kit::App& app) { titlebar::perform(g, w, app); };
  m.open_menu = [] {
    if (shell::AppMenu* menu = shell::app_menu()) menu->popup();
  };
  m.tray = [](kit::Sender<tray::Chosen> chosen) -> std::unique_ptr<TrayItem> {
    // The item is made of widgets: a program without them has no tray item.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
    return std::make_unique<DesktopTray>(std::move(chosen));
  };
  m.learn_unlock = [] { unlock::learn(); };
  m.project = feedback::Project::shuntr();
  m.machine = fetch::Machine::here();
  m.seen = [](const fetch::Machine& machine) { return machine.seen(); };
  return m;
}

}  // namespace window::firstrun

#include "window/firstrun/means.h"

#include <pthread.h>

#include <QApplication>
#include <QFileDialog>

#include <cstdlib>
#include <thread>

#include "audio/load.h"
#include "dock/dock.h"
#include "kit/opener.h"
#include "notify_desktop/desktop.h"
#include "shell/run.h"
#include "tray/tray.h"
#include "unlock/polkit.h"
#include "voice/start.h"

namespace window::firstrun {

namespace {

// One folder, never a file, through the desktop's chooser (the portal's where there is
// one); the dialog is not modal to the program, so the window goes on drawing.
void choose_one_folder(kit::App&, std::function<void(std::optional<std::filesystem::path>)> done) {
  auto* dialog = new QFileDialog();
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly, true);
  dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto answer = std::make_shared<std::function<void(std::optional<std::filesystem::path>)>>(std::move(done));
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer](int result) {
    std::optional<std::filesystem::path> chosen;
    const QStringList files = dialog->selectedFiles();
    if (result == QDialog::Accepted && !files.isEmpty()) chosen = std::filesystem::path(files.front().toStdString());
    if (*answer) (*answer)(std::move(chosen));
    *answer = nullptr;
  });
  dialog->open();
}

class DesktopTray final : public TrayItem {
 public:
  explicit DesktopTray(kit::Sender<tray::Chosen> chosen) : tray_(std::move(chosen)) {}
  void say(std::optional<tray::Said> said) override { tray_.say(std::move(said)); }
  void show(theme::Look mark, kit::Appearance appearance) override { tray_.show(mark, appearance); }
  bool hosted() const override { return tray_.hosted(); }

 private:
  tray::Tray tray_;
};

}  // namespace

Means Means::real() {
  Means m;
  m.clock = [] { return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()); };
  m.zone = &model::system_zone();
  m.notifier = [] { return notify::desktop(); };
  m.badge = [](std::uint64_t count) { dock::badge(count); };
  m.start_thread = [](std::function<void()> body) {
    // Never joined: the thread ends through its control or when the window's side is gone.
    std::thread([body = std::move(body)] {
      pthread_setname_np(pthread_self(), "yard");
      body();
    }).detach();
  };
  m.voice = [](bool on, const std::optional<std::filesystem::path>& file, std::string_view party,
               voice::Sender<voice::Update> updates) {
    voice::Service service;
    service.address = voice::service_address();
    return voice::start_session(on, file, party, std::move(updates), service);
  };
  m.audio = [](voice::Mic mic, voice::SharedQueue queue) {
    return audio::open_devices(std::move(mic), std::move(queue));
  };
  m.hidden = [](kit::App& app) { return dock::hidden(app); };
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
  m.find = [machine = m.machine] { return machine.shuntr(); };
  m.install = [machine = m.machine](std::optional<fetch::Progress> progress) {
    return machine.install(fetch::Site::built(), progress);
  };
  m.open = [](const std::string& url, kit::App& app) { kit::open_url(app, url); };
  m.choose_folder = choose_one_folder;
  m.real_machine = true;
  return m;
}

}  // namespace window::firstrun

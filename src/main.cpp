// The process entry of cabwright.
#include "files/temp.h"
#include "input/keys.h"
#include "kit/app.h"
#include "kit/font_warmup.h"
#include "kit/qt.h"
#include "kit/window.h"
#include "dock/dock.h"
#include "shell/app.h"
#include "shell/appearance.h"
#include "shell/bus.h"
#include "shell/platform.h"
#include "shell/reopen.h"
#include "shell/run.h"
#include "session/login.h"
#include "settings/settings.h"
#include "shell/slot.h"
#include "util/memory.h"
#include "window/cabwright.h"
#include "window/keys/actions.h"
#include "yard/env.h"

#include <QApplication>
#include <QGuiApplication>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// How long a second start waits for the running program to answer it.
constexpr std::chrono::milliseconds REOPEN_ANSWER{2000};

}  // namespace

int main(int argc, char** argv) {
  util::limit_heaps();
  if (shell::asks_version(argc, argv)) {
    std::fputs(shell::version_line().c_str(), stdout);
    return 0;
  }

  // Writing to a child that has gone must fail as an error, not end the program; children
  // start with the default action again.
  std::signal(SIGPIPE, SIG_IGN);

  const shell::Getenv env = shell::process_env();
  // Read once, before anything is shown, and handed unchanged to the window's state.
  const yard::Env yard_env = yard::Env::read();
  const std::string login = session::login_name();
  // Writes that a former run did not finish leave their temporary files, credentials among them.
  if (auto settings_file = settings::file()) files::remove_strays(settings_file->parent_path());

  // Qt ends the process when it cannot reach a display, so try first.
  auto platform = shell::choose_platform(env, shell::system_probes());
  if (!platform) {
    std::fputs(shell::not_opened_line(platform.error()).c_str(), stderr);
    return 0;
  }

  // Qt reads no argument of the operator's: only the program's name and the platform.
  std::vector<std::string> words{shell::NAME};
  if (!platform->empty()) {
    words.push_back("-platform");
    words.push_back(*platform);
  }
  std::vector<char*> qt_argv;
  for (auto& word : words) qt_argv.push_back(word.data());
  qt_argv.push_back(nullptr);
  int qt_argc = static_cast<int>(words.size());

  // The fonts are read while Qt starts and listed while the window is made, not when its
  // first text is laid out; the sample is the rail's and the title strip's marks and the
  // program's name.
  kit::FontWarmup fonts({"cabwright \u2709 \u25c6 \u2261 \u2699 \u25be \u25b8 \u00b7"});

  QCoreApplication::setApplicationName(QString::fromLatin1(shell::NAME));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(shell::VERSION));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(shell::NAME));
  QApplication qt_app(qt_argc, qt_argv.data());
  shell::release_display_probe();
  const kit::FontWarmup::Listing listing = fonts.application_made();
  const shell::BusWarmup bus_warmup;

  kit::App app(kit::qt_platform());
  std::optional<QDBusConnection> bus;
  if (dock::session_bus_known([](const char* name) { return std::getenv(name); })) bus = QDBusConnection::sessionBus();
  shell::AppearanceWatch appearance(app, bus);
  shell::WindowSlot slot = shell::make_slot();

  std::unique_ptr<shell::Reopen> reopen;
  if (auto path = shell::reopen_socket_path(env)) {
    reopen = std::make_unique<shell::Reopen>(
        *path, [&app, slot](const std::string& token) { shell::reopen(app, slot, token); }, REOPEN_ANSWER);
    if (reopen->start(shell::activation_token(env)) == shell::Reopen::Outcome::handed_over) return 0;
  }

  shell::Launch launch;
  launch.bind_line_keys = input::bind_keys;
  launch.bind_window_keys = window::bind_keys;
  launch.open = shell::root_view<window::Cabwright>([yard_env, login](kit::Window& w, kit::App& a) {
    return window::Cabwright::watching(yard_env, login, settings::file(), w, a, window::firstrun::Means::real());
  });
  return shell::run(app, std::move(launch), slot);
}

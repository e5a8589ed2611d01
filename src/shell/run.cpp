#include "shell/run.h"

#include "dock/dock.h"
#include "shell/app.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace shell {
namespace {

std::unique_ptr<AppMenu>& menu_cell() {
  static std::unique_ptr<AppMenu> menu;
  return menu;
}

void quit() { QCoreApplication::quit(); }

}  // namespace

AppMenu* app_menu() { return menu_cell().get(); }

void run_step(const Launch& launch, const WindowSlot& slot) {
  dock::dock_icon();
  if (launch.bind_line_keys) launch.bind_line_keys();
  if (launch.bind_window_keys) launch.bind_window_keys();
  if (launch.bind_quit) launch.bind_quit(quit);

  if (launch.dispatch) {
    menu_cell() = std::make_unique<AppMenu>(launch.dispatch);
  }

  // Quit with the last window, also when something else turned the rule off.
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (app != nullptr) {
    app->setQuitOnLastWindowClosed(true);
  }

  const WindowOptions& options = window_options();
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(QPoint(0, 0), options.size);
  const QRect frame = centred(options.size, area);

  auto opened = launch.open ? launch.open(options, frame) : util::Result<QWindow*>(util::err("nothing opens it"));
  if (!opened) {
    const std::string line = not_opened_line(opened.error());
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    quit();
    return;
  }
  QWindow* window = *opened;
  *slot = QPointer<QWindow>(window);
  window->raise();
  window->requestActivate();
}

int run(QGuiApplication& app, Launch launch, WindowSlot slot) {
  QTimer::singleShot(0, &app, [launch = std::move(launch), slot] { run_step(launch, slot); });
  return app.exec();
}

}  // namespace shell

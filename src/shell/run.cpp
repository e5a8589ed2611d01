#include "shell/run.h"

#include "dock/dock.h"
#include "json/json.h"
#include "kit/app.h"
#include "kit/qt.h"
#include "kit/window.h"
#include "shell/app.h"
#include "shell/quit.h"


#include <cstdio>
#include <memory>

namespace shell {
namespace {

std::unique_ptr<AppMenu>& menu_cell() {
  static std::unique_ptr<AppMenu> menu;
  return menu;
}

// A menu row's action goes where a key's would: along the window's focus path and then
// to the application, or to the application alone while there is no window.
void send(kit::App& app, const WindowSlot& slot, const std::string& name) {
  auto action = kit::build_action(name, json::Value());
  if (!action) return;
  kit::Window* window = slot->has_value() ? app.window(**slot) : nullptr;
  if (window != nullptr) {
    window->dispatch_action(**action);
  } else {
    app.dispatch_app_action(**action);
  }
}

}  // namespace

AppMenu* app_menu() { return menu_cell().get(); }

void run_step(kit::App& app, const Launch& launch, const WindowSlot& slot) {
  if (launch.bind_line_keys) launch.bind_line_keys(app);
  if (launch.bind_window_keys) launch.bind_window_keys(app);

  (void)kit::register_action<Quit>();
  (void)app.bind_keys({kit::KeyBinding("secondary-q", Quit{})});
  app.on_action<Quit>([](const Quit&, kit::App& a) { a.quit(); }).detach();

  menu_cell() = std::make_unique<AppMenu>([&app, slot](const std::string& name) { send(app, slot, name); });

  app.on_window_closed([&app] {
    if (app.windows().empty()) app.quit();
  }).detach();

  auto opened = launch.open(app, window_options());
  if (!opened) {
    std::fputs(not_opened_line(opened.error()).c_str(), stderr);
    std::fflush(stderr);
    app.quit();
    return;
  }
  *slot = *opened;
  // The program's icon goes to the desktop once the first frame is on the screen: its
  // sizes, up to 256 pixels, are a third of a megabyte to copy out and hand over.
  if (kit::Window* window = app.window(*opened)) {
    window->on_frame_shown([](kit::Window&, kit::App&) { dock::dock_icon(); });
  }
  app.activate();
}

int run(kit::App& app, Launch launch, WindowSlot slot) {
  // The window is made and shown before the loop starts, as any Qt program's: what Qt does
  // as its loop starts (its accessibility bridge reaches the session bus) then happens while
  // the window system maps the window, not before the window is asked for. A failed opening
  // has asked the application to quit, which the loop does first.
  run_step(app, launch, slot);
  const int status = kit::run(app);
  // Docks keep the last number they were sent: a quitting program takes its count away.
  dock::clear_badge();
  // The menu is a widget: it goes while the application that owns widgets still exists.
  menu_cell().reset();
  return status;
}

}  // namespace shell

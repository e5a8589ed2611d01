// The tray item, refreshed after every change, and the yard cards' menu.
#include "kit/app.h"
#include "window/cabwright.h"

namespace window {

void Cabwright::tray(const kit::App& app) {
  if (!menu_bar) return;
  if (settings.tray != tray_mark) {
    tray_mark = settings.tray;
    menu_bar->show(tray_mark, app.appearance());
  }
  if (!settings.menu_bar) {
    menu_bar->say(std::nullopt);
    tray_shown = false;
    return;
  }
  tray::Said said;
  if (badge_count > 0) said.title = std::to_string(badge_count);
  for (const auto& y : settings.yards) said.rows.push_back({y.title() + ": " + yard_waits(y.name), y.name});
  // The item drops what equals what it shows.
  menu_bar->say(std::move(said));
  tray_shown = menu_bar->hosted();
}

void Cabwright::toggle_menu(const std::string& name, Cx& cx) {
  if (menu_for == name) {
    menu_for.reset();
  } else {
    menu_for = name;
  }
  cx.notify();
}

void Cabwright::shut_menu() { menu_for.reset(); }

}  // namespace window

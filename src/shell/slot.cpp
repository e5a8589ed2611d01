#include "shell/slot.h"

#include "dock/dock.h"
#include "kit/window.h"

#include <QByteArray>
#include <QGuiApplication>

namespace shell {

void reopen(kit::App& app, const WindowSlot& slot, const std::string& token) {
  if (!app.on_ui_thread() || !slot || !slot->has_value()) return;
  kit::Window* window = app.window(**slot);
  if (window == nullptr) return;
  dock::next_activation(token);
  if (!window->visible() || window->minimized()) window->show();
  window->raise();
  app.activate();
  window->activate();
}

}  // namespace shell

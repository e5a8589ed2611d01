#include "shell/slot.h"

#include "kit/window.h"

#include <QByteArray>
#include <QGuiApplication>

namespace shell {

void reopen(kit::App& app, const WindowSlot& slot, const std::string& token) {
  if (!app.on_ui_thread() || !slot || !slot->has_value()) return;
  kit::Window* window = app.window(**slot);
  if (window == nullptr) return;
  // Qt's Wayland platform takes the token for its next activation from the environment.
  if (!token.empty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
  }
  if (!window->visible() || window->minimized()) window->show();
  window->raise();
  app.activate();
  window->activate();
}

}  // namespace shell

#include "shell/slot.h"

#include "dock/dock.h"
#include "kit/window.h"

namespace shell {

void reopen(kit::App& app, const WindowSlot& slot, const std::string& token) {
  if (!app.on_ui_thread() || !slot || !slot->has_value()) return;
  kit::Window* window = app.window(**slot);
  if (window == nullptr) return;
  dock::bring_forward(app, *window, token);
}

}  // namespace shell

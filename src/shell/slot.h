// The window slot: the one place that knows the opened window, shared by the run step,
// which fills it once the window has opened, and the reopen handler, which reads it.
#pragma once

#include "kit/app.h"

#include <memory>
#include <optional>
#include <string>

namespace shell {

// Empty until the window has opened; then it keeps the handle for the process's life,
// also after the window has closed (a closed window's handle finds nothing).
using WindowSlot = std::shared_ptr<std::optional<kit::WindowHandle>>;

inline WindowSlot make_slot() { return std::make_shared<std::optional<kit::WindowHandle>>(); }

// What a second start of the program does to the first: shows the slot's window if it
// is hidden or minimised, brings the application forward and activates the window.
// Nothing while the slot is empty, for a window that has gone, or off the UI thread.
// `token` is the activation token the second start was launched with, which lets a
// Wayland compositor give this window the keyboard.
void reopen(kit::App& app, const WindowSlot& slot, const std::string& token = {});

}  // namespace shell

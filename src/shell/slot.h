// The window slot: the one place that knows the opened window, shared by the run step,
// which fills it once the window has opened, and the reopen handler, which reads it.
#pragma once

#include <QPointer>
#include <QWindow>

#include <memory>
#include <optional>
#include <string>

namespace shell {

// Empty until the window has opened; then it keeps the handle for the process's life.
// A window that has since gone leaves a null pointer behind, which readers skip.
using WindowSlot = std::shared_ptr<std::optional<QPointer<QWindow>>>;

inline WindowSlot make_slot() { return std::make_shared<std::optional<QPointer<QWindow>>>(); }

// Shows the window if it is hidden or minimised, raises it and asks for the keyboard.
// Only on the UI thread.
void bring_forward(QWindow* window);

// What a second start of the program does to the first: brings the slot's window
// forward; nothing while the slot is empty. `token` is the activation token the second
// start was launched with, which lets a Wayland compositor give this window the keyboard.
void reopen(const WindowSlot& slot, const std::string& token = {});

}  // namespace shell

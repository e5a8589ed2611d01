// The run step: what the application does, in order, once it has started.
#pragma once

#include "shell/menu.h"
#include "shell/slot.h"
#include "shell/window.h"
#include "util/result.h"

#include <QRect>

#include <functional>
#include <string>

class QGuiApplication;
class QWindow;

namespace shell {

// The pieces the run step calls; the entry supplies them, so the step stays the same
// as the key tables and the window's state grow.
struct Launch {
  // The key table of the text-input line, then the window's; either may be empty.
  std::function<void()> bind_line_keys;
  std::function<void()> bind_window_keys;
  // Binds "secondary-q" to Quit in no key context and makes Quit call `quit`.
  std::function<void(std::function<void()> quit)> bind_quit;
  // Sends an application-level action by its name (the menu's rows).
  Dispatch dispatch;
  // Opens the window with the options in the frame, building its root view inside;
  // answers the window or the platform's reason it could not be opened.
  std::function<util::Result<QWindow*>(const WindowOptions&, const QRect& frame)> open;
};

// Runs the step once the event loop has started, then the loop; answers the loop's
// exit status once the application has ended.
int run(QGuiApplication& app, Launch launch, WindowSlot slot);

// The run step itself, for tests that drive the loop on their own.
void run_step(const Launch& launch, const WindowSlot& slot);

// The application menu set by the run step, for the window's title strip to open;
// none before it.
AppMenu* app_menu();

}  // namespace shell

// The run step: what the application does, in order, once it has started.
#pragma once

#include "shell/menu.h"
#include "shell/slot.h"
#include "shell/window.h"

#include <functional>

namespace kit {
class App;
}

namespace shell {

// The pieces the run step calls; the entry supplies them, so the step stays the same
// as the key tables and the window's state arrive.
struct Launch {
  // The key table of the text-input line, then the window's; either may be empty.
  std::function<void(kit::App&)> bind_line_keys;
  std::function<void(kit::App&)> bind_window_keys;
  // Opens the window and builds its root view inside the opening.
  Opener open = placeholder();
};

// The run step: the key tables, "secondary-q" and Quit, the application menu, the quit
// rule, then the window, and the program's icon once its first frame is shown; on failure
// the one line on standard error and the end.
void run_step(kit::App& app, const Launch& launch, const WindowSlot& slot);

// Runs the step, then the event loop; answers the loop's exit status once the application
// has ended.
int run(kit::App& app, Launch launch, WindowSlot slot);

// The application menu set by the run step, for the window's title strip to open;
// none before it.
AppMenu* app_menu();

}  // namespace shell

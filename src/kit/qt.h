// The kit on a real desktop, through Qt. The caller makes the QGuiApplication (or the
// QApplication, where a platform service needs widgets) before the App.
#pragma once

#include <memory>

#include "kit/app.h"

namespace kit {

std::unique_ptr<Platform> qt_platform();
// Runs the event loop until the application quits; answers its exit code.
int run(App& app);

}  // namespace kit

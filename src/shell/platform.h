// Which of Qt's platforms to start on, chosen before Qt is started: Qt ends the process
// when it cannot reach a display, and the program must say so and end normally instead.
#pragma once

#include "util/result.h"

#include <functional>
#include <optional>
#include <string>

namespace shell {

// Reads one environment variable; none when it is not set.
using Getenv = std::function<std::optional<std::string>(const char*)>;
Getenv process_env();

// Ways to try a display without starting Qt. Each answers none when a client could
// connect, else the sentence why not.
struct Probes {
  std::function<std::optional<std::string>(const std::optional<std::string>& display)> x11;
  std::function<std::optional<std::string>(const std::optional<std::string>& display)> wayland;
  std::function<bool()> wayland_plugin;  // whether Qt's Wayland platform is installed
};
Probes system_probes();

// The X probe keeps its connection until this is called, once Qt has connected.
void release_display_probe();

// The platform to name to Qt ("wayland" or "xcb"), empty when QT_QPA_PLATFORM names it
// already, or the sentence why no window can be opened.
util::Result<std::string> choose_platform(const Getenv& env, const Probes& probes);

}  // namespace shell

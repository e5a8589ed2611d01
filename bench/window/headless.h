// The headless window of the window's benchmarks: Qt's offscreen platform and means that
// reach no service, start no thread and keep a fixed clock.
#pragma once

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include "window/firstrun/means.h"

namespace bench {

inline void with_qt() {
  static std::unique_ptr<QGuiApplication> qt = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_window";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
  }();
}

inline window::firstrun::Means quiet_means() {
  window::firstrun::Means means;
  means.clock = [] { return *model::parse_time("2026-12-27T12:00:00Z"); };
  static const model::FixedZone utc{std::chrono::seconds(0)};
  means.zone = &utc;
  means.notifier = [] { return notify::mute(); };
  means.start_thread = [](std::function<void()>) {};
  return means;
}

}  // namespace bench

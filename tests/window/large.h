// The window's benchmarks open the large sample yard the same way: Qt's offscreen platform,
// fixed time, no notifications, no thread and no client, so that nothing is asked of a yard.
#pragma once

#include <QGuiApplication>

#include <cstdlib>
#include <functional>
#include <memory>

#include "kit/driver.h"
#include "model_from_yard/support.h"
#include "window/cabwright.h"

namespace window::bench {

inline void with_qt() {
  static std::unique_ptr<QGuiApplication> qt = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_window";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
  }();
}

// Opens the window on no yard at all, as the large sample's operator.
inline kit::Entity<Cabwright> open_large(kit::Driver& driver) {
  with_qt();
  firstrun::Means means;
  means.clock = [] { return *model::parse_time("2026-12-27T12:00:00Z"); };
  static const model::FixedZone utc{std::chrono::seconds(0)};
  means.zone = &utc;
  means.notifier = [] { return notify::mute(); };
  means.start_thread = [](std::function<void()>) {};
  yard::Env env;
  env.socket = "/nonexistent/yard.sock";
  kit::Entity<Cabwright> w;
  driver.open<Cabwright>([&](kit::Window& win, kit::App& app) {
    w = Cabwright::watching(env, model::test::large_records().settings.operator_, std::nullopt, win, app, means);
    return w;
  });
  return w;
}

}  // namespace window::bench

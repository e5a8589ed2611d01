// The headless window of the window's benchmarks: Qt's offscreen platform and means that
// reach no service, start no thread and keep a fixed clock.
#pragma once

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kit/driver.h"
#include "kit/window.h"
#include "model_from_yard/support.h"
#include "support/sample.h"
#include "window/cabwright.h"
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

inline const support::SampleRecords& large() { return model::test::large_records(); }

inline model::State large_yard(std::uint64_t head) {
  return model::test::sample_state(large(), large().settings.operator_, head);
}

// A window at 960 by 640 with `count` listed yards, "y0" shown and the others held, each
// with the large sample read in. No thread runs and nothing is asked of a yard.
struct Yards {
  std::unique_ptr<kit::Driver> driver = std::make_unique<kit::Driver>();
  kit::Entity<window::Cabwright> w;

  explicit Yards(std::size_t count) {
    using window::Cabwright;
    with_qt();
    window::firstrun::Means means = quiet_means();
    yard::Env env;
    env.socket = "/nonexistent/yard.sock";
    driver->open<Cabwright>([&](kit::Window& win, kit::App& app) {
      w = Cabwright::watching(env, large().settings.operator_, std::nullopt, win, app, means);
      return w;
    });
    driver->resize({960, 640});
    w.update([&](Cabwright& c, Cabwright::Cx& cx) {
      settings::Settings s = c.settings;
      s.yards.clear();
      for (std::size_t i = 0; i < count; ++i) {
        const std::string name = "y" + std::to_string(i);
        s.yards.push_back(settings::Yard::near(name, "/nonexistent/" + name + "/other.sock"));
      }
      s.open = "y0";
      c.set(std::move(s), cx);
      c.reopen_anew(std::nullopt, cx);
      c.told(session::Update::Snapshot{std::make_unique<model::State>(large_yard(10000))}, cx);
      std::vector<std::uint64_t> keys;
      for (const auto& [name, h] : c.held) keys.push_back(h.key);
      for (auto key : keys) c.told_of(key, session::Update::Snapshot{std::make_unique<model::State>(large_yard(10000))}, cx);
    });
    driver->run_until_parked();
  }
  // One whole frame: build, layout and paint.
  void frame() {
    driver->window().request_redraw();
    driver->window().draw();
  }
};

}  // namespace bench

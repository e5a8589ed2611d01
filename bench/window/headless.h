// The headless window of the window's benchmarks: Qt's offscreen platform and means that
// reach no service, start no thread and keep a fixed clock.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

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

// The drawn tree painted into an image of the window's size, as the screen is painted.
inline void paint(kit::Window& win) {
  static QImage canvas;
  const kit::Size sz = win.size();
  const QSize want(static_cast<int>(sz.w), static_cast<int>(sz.h));
  if (canvas.size() != want) canvas = QImage(want, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&canvas);
  win.paint(p);
  p.end();
  benchmark::DoNotOptimize(canvas.bits());
}

// One whole frame: built, laid out and painted.
inline void frame(kit::Window& win) {
  win.request_redraw();
  win.draw();
  paint(win);
}

inline const support::SampleRecords& large() { return model::test::large_records(); }

// The window opened at 960 by 640 on a yard it never reaches, with no client: nothing is
// asked of a yard, so a benchmark tells the window its state itself.
inline kit::Entity<window::Cabwright> open_unreached(kit::Driver& driver) {
  with_qt();
  driver.resize({960, 640});
  const window::firstrun::Means means = quiet_means();
  yard::Env env;
  env.socket = "/nonexistent/yard.sock";
  kit::Entity<window::Cabwright> w;
  driver.open<window::Cabwright>([&](kit::Window& win, kit::App& app) {
    w = window::Cabwright::watching(env, large().settings.operator_, std::nullopt, win, app, means);
    return w;
  });
  w.update([](window::Cabwright& c, window::Cabwright::Cx&) { c.shown_yard().client.reset(); });
  return w;
}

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
    w = open_unreached(*driver);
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
      for (const auto& [name, h] : c.open_yards)
        if (name != c.yard_name) keys.push_back(h.key);
      for (auto key : keys) c.told_of(key, session::Update::Snapshot{std::make_unique<model::State>(large_yard(10000))}, cx);
      // Nothing is asked of the yards, which do not exist.
      c.shown_yard().client.reset();
      for (auto& [name, h] : c.open_yards) h.client.reset();
    });
    driver->run_until_parked();
  }
  // One whole frame: build, layout and paint.
  void frame() { bench::frame(driver->window()); }
};

}  // namespace bench

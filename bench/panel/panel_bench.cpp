// The settings panel: one frame of the yards section with fifty yard cards, and of the
// switcher over fifty listed yards, each also at 10 and 100 times as many, beside one of the
// "this window" section in the same run (goal: under 4 ms), and the two address checks
// called when the state already holds the same check, as they are after every change of the
// window (goal: under 5 µs together).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../window/headless.h"

#include "kit/driver.h"
#include "kit/window.h"
#include "window/cabwright.h"

namespace {

using window::Cabwright;

// The window with its settings panel open on a section and fifty listed yards. No thread
// and no client: nothing is asked of a yard.
struct Open {
  std::unique_ptr<kit::Driver> driver = std::make_unique<kit::Driver>();
  kit::Entity<Cabwright> w;

  explicit Open(settings::Section section, int yards_listed = 50) {
    bench::with_qt();
    window::firstrun::Means means = bench::quiet_means();
    yard::Env env;
    env.socket = "/nonexistent/yard.sock";
    driver->open<Cabwright>([&](kit::Window& win, kit::App& app) {
      w = Cabwright::watching(env, "ann", std::nullopt, win, app, means);
      return w;
    });
    driver->resize({960, 640});
    w.update([&](Cabwright& c, Cabwright::Cx& cx) {
      c.shown_yard().client.reset();
      std::vector<settings::Yard> yards;
      for (int i = 0; i < yards_listed; ++i) {
        yards.push_back(settings::Yard::near("yard " + std::to_string(i), "/srv/yard-" + std::to_string(i) + "/yard.sock"));
      }
      yards.front() = settings::Yard::near(c.yard_name, "");
      yards.front().web_view = "http://127.0.0.1:9/";
      c.settings.yards = std::move(yards);
      c.settings.section = section;
      c.settings_open = true;
      cx.notify();
    });
    driver->run_until_parked();
  }

  // A redraw asked for by the window's state, then the frame: built, laid out and painted.
  void frame() {
    w.update([](Cabwright&, Cabwright::Cx& cx) { cx.notify(); });
    driver->run_until_parked();
    bench::paint(driver->window());
  }

  // How many elements the last frame drew whose ids begin so.
  std::size_t drawn(const std::string& id_start) {
    const std::string tree = driver->window().dump(), mark = "#\"" + id_start;
    std::size_t n = 0;
    for (std::size_t at = tree.find(mark); at != std::string::npos; at = tree.find(mark, at + 1)) ++n;
    return n;
  }
};

// Fifty yard cards, and 10 and 100 times as many.
void BM_YardsSectionFrame(benchmark::State& state) {
  Open open(settings::Section::Yards, static_cast<int>(state.range(0)));
  for (auto _ : state) open.frame();
  state.counters["cards"] = static_cast<double>(open.drawn("yard card "));
}
BENCHMARK(BM_YardsSectionFrame)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The switcher open over the window, with as many listed yards.
void BM_SwitcherFrame(benchmark::State& state) {
  Open open(settings::Section::Yards, static_cast<int>(state.range(0)));
  open.w.update([&](Cabwright& c, Cabwright::Cx& cx) {
    c.settings_open = false;
    c.toggle_switcher(open.driver->window(), cx);
  });
  open.driver->run_until_parked();
  for (auto _ : state) open.frame();
  state.counters["rows"] = static_cast<double>(open.drawn("switch yard "));
}
BENCHMARK(BM_SwitcherFrame)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ThisWindowSectionFrame(benchmark::State& state) {
  Open open(settings::Section::ThisWindow);
  for (auto _ : state) open.frame();
}
BENCHMARK(BM_ThisWindowSectionFrame)->Unit(benchmark::kMillisecond);

void BM_ProbesWithTheSameCheckHeld(benchmark::State& state) {
  Open open(settings::Section::Connection);
  open.w.update([&](Cabwright& c, Cabwright::Cx& cx) {
    // Both checks finished for the entry in effect: each call only compares.
    const auto entry = c.open_entry();
    c.settings_panel.view_up.value = window::rail::ViewUp::Finished{{*c.entry_view(*entry), c.yard_identity(c.yard_name)}, false};
    c.settings_panel.run_up.value = window::rail::ViewUp::Finished{{c.run_asked(), c.yard_identity(c.yard_name)}, false};
    for (auto _ : state) {
      c.view_probe(cx);
      c.run_probe(cx);
    }
    benchmark::DoNotOptimize(c.settings_panel.view_up);
  });
}
BENCHMARK(BM_ProbesWithTheSameCheckHeld)->Unit(benchmark::kMicrosecond);

}  // namespace

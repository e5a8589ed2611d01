// Moving through a large yard in the headless window. Goals: tab in decisions with the
// decided history unfolded (about 700 rows) under 1 ms for the step's cycle and under 8 ms
// with its frame, beside a frame with no change; a mode switch under 8 ms on the UI
// thread, with the settings writer's own time beside it.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "kit/driver.h"
#include "kit/window.h"
#include "model_from_yard/support.h"
#include "support/sample.h"
#include "window/cabwright.h"
#include "../window/headless.h"

namespace {

using model::Model;
using model::State;
using window::Cabwright;

const support::SampleRecords& sample() { return model::test::large_records(); }


std::filesystem::path scratch_settings() {
  char folder[] = "/tmp/bench_nav.XXXXXX";
  const char* made = mkdtemp(folder);
  return std::filesystem::path(made ? made : "/tmp") / "cabwright" / "settings.json";
}

// The window with the large yard shown in decisions, its decided history unfolded; no
// thread and no client.
struct Shown {
  std::unique_ptr<kit::Driver> driver = std::make_unique<kit::Driver>();
  kit::Entity<Cabwright> w;
  std::filesystem::path file = scratch_settings();

  Shown() {
    bench::with_qt();
    const window::firstrun::Means means = bench::quiet_means();
    yard::Env env;
    env.socket = "/nonexistent/yard.sock";
    driver->open<Cabwright>([&](kit::Window& win, kit::App& app) {
      w = Cabwright::watching(env, sample().settings.operator_, file, win, app, means);
      return w;
    });
    w.update([&](Cabwright& c, Cabwright::Cx& cx) {
      c.shown_yard().client.reset();
      c.told(session::Update::Snapshot{std::make_unique<State>(
                 model::test::sample_state(sample(), sample().settings.operator_, 10000))},
             cx);
      c.set_mode(model::Mode::Decisions, cx);
      c.change(cx, [](Model& m) {
        m.show_decided = true;
        return model::Effects{};
      });
    });
    driver->run_until_parked();
  }
  ~Shown() {
    w = {};
    driver.reset();
    std::filesystem::remove_all(file.parent_path().parent_path());
  }
  std::size_t rows() const { return w.read().shown_yard().model->order_in(model::Mode::Decisions).size(); }
  void tab() {
    w.update([&](Cabwright& c, Cabwright::Cx& cx) { c.step(1, driver->window(), cx); });
  }
};

void BM_TabCycle(benchmark::State& state) {
  Shown shown;
  state.counters["rows"] = static_cast<double>(shown.rows());
  for (auto _ : state) shown.tab();
}
BENCHMARK(BM_TabCycle)->Unit(benchmark::kMillisecond);

void BM_TabAndFrame(benchmark::State& state) {
  Shown shown;
  state.counters["rows"] = static_cast<double>(shown.rows());
  for (auto _ : state) {
    shown.tab();
    shown.driver->window().draw();
    bench::paint(shown.driver->window());
  }
}
BENCHMARK(BM_TabAndFrame)->Unit(benchmark::kMillisecond);

void BM_FrameNoChange(benchmark::State& state) {
  Shown shown;
  for (auto _ : state) bench::frame(shown.driver->window());
}
BENCHMARK(BM_FrameNoChange)->Unit(benchmark::kMillisecond);

// ctrl+]: the UI thread's share, the write going to the writer.
void BM_ModeSwitchUiThread(benchmark::State& state) {
  Shown shown;
  for (auto _ : state) {
    shown.w.update([&](Cabwright& c, Cabwright::Cx& cx) {
      const model::Mode now = c.settings.mode_of(c.yard_name);
      const model::Mode next = now == model::Mode::Decisions ? model::Mode::Timetable : model::Mode::Decisions;
      c.set_mode(next, cx);
    });
    state.PauseTiming();
    shown.driver->run_until_parked();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ModeSwitchUiThread)->Unit(benchmark::kMillisecond);

// The writer's share of one switch: the safe write of the document.
void BM_SettingsWrite(benchmark::State& state) {
  Shown shown;
  const settings::Settings doc = shown.w.read().settings;
  for (auto _ : state) benchmark::DoNotOptimize(doc.write(shown.file));
}
BENCHMARK(BM_SettingsWrite)->Unit(benchmark::kMillisecond);

}  // namespace

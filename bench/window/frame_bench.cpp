// One whole frame of the window (build, layout, paint) at 960 by 640 on the large sample, in
// the decisions mode and in a conversation; and the hooks that run after every change, with
// ten held large yards beside the shown one. Goals: a frame under 8 ms; the hooks under
// 0.5 ms.
#include <benchmark/benchmark.h>

#include "headless.h"

#include "window/cabwright.h"

namespace {

using window::Cabwright;

void frames_in(benchmark::State& state, model::Mode mode) {
  bench::Yards one(1);
  one.w.update([&](Cabwright& c, Cabwright::Cx& cx) { c.set_mode(mode, cx); });
  one.driver->run_until_parked();
  for (auto _ : state) one.frame();
}

void BM_FrameDecisions(benchmark::State& state) { frames_in(state, model::Mode::Decisions); }
BENCHMARK(BM_FrameDecisions)->Unit(benchmark::kMillisecond);

void BM_FrameChat(benchmark::State& state) { frames_in(state, model::Mode::Chat); }
BENCHMARK(BM_FrameChat)->Unit(benchmark::kMillisecond);

// A change that alters nothing drawn: what is left is the after-change hooks (the wanted
// row, the badge summed over every yard, the tray), with no frame.
void BM_AfterChangeHooksTenHeld(benchmark::State& state) {
  bench::Yards eleven(11);
  for (auto _ : state) {
    eleven.w.update([](Cabwright&, Cabwright::Cx& cx) { cx.notify(); });
  }
  state.counters["held"] = static_cast<double>(eleven.w.read().open_yards.size() - 1);
}
BENCHMARK(BM_AfterChangeHooksTenHeld)->Unit(benchmark::kMicrosecond);

}  // namespace

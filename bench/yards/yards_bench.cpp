// Turning between two open yards of the large sample, with the frame that follows, beside a
// plain redraw of the same yard in the same run; a frame of the yard page with many notices
// and letters; and a new letter to the frame that shows it there. Goals: a switch and its
// frame under 8 ms and at most 2 ms above the redraw; a frame of the yard page with 2,000
// notices and 2,000 letters under 4 ms, and as much with 10 and 100 times as many.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../window/headless.h"

#include "window/cabwright.h"

namespace {

using window::Cabwright;

const support::SampleRecords& sample() { return bench::large(); }

// Two listed yards, "y0" shown and "y1" held.
struct Two : bench::Yards {
  Two() : Yards(2) {}
};

void BM_SwitchAndFrame(benchmark::State& state) {
  Two two;
  bool to_b = true;
  for (auto _ : state) {
    two.w.update([&](Cabwright& c, Cabwright::Cx& cx) { c.switch_to(to_b ? "y1" : "y0", two.driver->window(), cx); });
    two.driver->window().draw();
    bench::paint(two.driver->window());
    to_b = !to_b;
  }
  state.counters["held"] = static_cast<double>(two.w.read().open_yards.size() - 1);
}
BENCHMARK(BM_SwitchAndFrame)->Unit(benchmark::kMillisecond);

void BM_RedrawSameYard(benchmark::State& state) {
  Two two;
  for (auto _ : state) two.frame();
}
BENCHMARK(BM_RedrawSameYard)->Unit(benchmark::kMillisecond);

// The yard page shown with n notices and n letters from the yard.
void fill_page(Two& two, std::uint64_t n) {
  two.w.update([&](Cabwright& c, Cabwright::Cx& cx) {
    model::Model& m = *c.shown_yard().model;
    m.notifications.clear();
    auto& letters = m.mail["yard"];
    for (std::uint64_t i = 0; i < n; ++i) {
      m.notifications.push_back(api::Notification{30000 + 2 * i, "2026-12-27T10:00:00Z", "", "b-" + std::to_string(i),
                                                  "stage passed: " + std::to_string(i), i % 2 == 0});
      api::Letter l;
      l.seq = 30001 + 2 * i;
      l.at = "2026-12-27T10:00:01Z";
      l.from = "yard";
      l.to = sample().settings.operator_;
      l.text = "a word from the yard " + std::to_string(i);
      l.read = true;
      letters.push_back(std::move(l));
    }
    c.change(cx, [](model::Model& m) { return m.select(model::Selected::Yard{}); });
  });
  two.driver->run_until_parked();
}

void BM_YardPageFrame(benchmark::State& state) {
  Two two;
  fill_page(two, static_cast<std::uint64_t>(state.range(0)));
  state.counters["lines"] = static_cast<double>(two.w.read().yard_row_size());
  for (auto _ : state) two.frame();
}
BENCHMARK(BM_YardPageFrame)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// A letter from the yard arrives while the page is shown at its newest: the event taken in,
// then the frame that shows it.
void BM_YardPageNewLetterToFrame(benchmark::State& state) {
  Two two;
  const auto n = static_cast<std::uint64_t>(state.range(0));
  fill_page(two, n);
  two.frame();
  std::uint64_t seq = 30000 + 2 * n + 10000;
  for (auto _ : state) {
    api::Event e;
    e.seq = ++seq;
    e.kind = "mail";
    e.at = "2026-12-27T11:59:00Z";
    e.actor = "yard";
    e.data = json::Value::object({{"to", sample().settings.operator_}, {"to_user", true}, {"text", "stage passed"}});
    two.w.update([&](Cabwright& c, Cabwright::Cx& cx) { c.told(session::Update::Event{std::move(e)}, cx); });
    two.driver->run_until_parked();
    two.frame();
  }
  state.counters["lines"] = static_cast<double>(two.w.read().yard_row_size());
}
BENCHMARK(BM_YardPageNewLetterToFrame)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

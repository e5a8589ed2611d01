// The window's share of following a large yard, each beside the model's own work in the
// same run. Goals: a mail event through `told` with 1,000 letters open under 2 ms; a later
// full read through `told` under 20 ms; comparing two large full reads under 5 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "kit/driver.h"
#include "kit/window.h"
#include "model_from_yard/support.h"
#include "support/sample.h"
#include "window/cabwright.h"
#include "headless.h"

namespace {

using model::Model;
using model::State;
using window::Cabwright;

const support::SampleRecords& sample() { return model::test::large_records(); }

State large_yard(std::uint64_t head) { return model::test::sample_state(sample(), sample().settings.operator_, head); }

// The conversation with the most letters.
const std::string& party() {
  static const std::string p = [] {
    std::string best;
    std::size_t most = 0;
    for (const auto& [name, letters] : sample().conversations) {
      if (letters.size() > most) {
        most = letters.size();
        best = name;
      }
    }
    return best;
  }();
  return p;
}


// The window with the large yard shown, its largest conversation open and read in. No
// thread and no client: nothing is asked of a yard.
struct Shown {
  std::unique_ptr<kit::Driver> driver = std::make_unique<kit::Driver>();
  kit::Entity<Cabwright> w;

  Shown() {
    w = bench::open_unreached(*driver);
    w.update([](Cabwright& c, Cabwright::Cx& cx) {
      c.told(session::Update::Snapshot{std::make_unique<State>(large_yard(10000))}, cx);
      c.change(cx, [](Model& m) {
        auto effects = m.select(model::Selected::Conversation{party()});
        m.conversation(party(), sample().conversations.at(party()));
        return effects;
      });
    });
    driver->run_until_parked();
  }
};

api::Event mail(std::uint64_t seq) {
  api::Event e;
  e.seq = seq;
  e.kind = "mail";
  e.at = "2026-12-27T11:00:00Z";
  e.actor = party();
  e.data = json::Value::object({{"to", sample().settings.operator_}, {"to_user", true}, {"text", "one more word"}});
  return e;
}

void BM_MailEventThroughTold(benchmark::State& state) {
  Shown shown;
  state.counters["letters"] = static_cast<double>(
      shown.w.read().shown_yard().model->letters(shown.w.read().shown_yard().model->selected).size());
  std::uint64_t seq = 20000;
  for (auto _ : state) {
    api::Event e = mail(++seq);
    shown.w.update([&](Cabwright& c, Cabwright::Cx& cx) { c.told(session::Update::Event{std::move(e)}, cx); });
  }
}
BENCHMARK(BM_MailEventThroughTold)->Unit(benchmark::kMillisecond);

void BM_MailEventModel(benchmark::State& state) {
  Shown shown;
  Model m = *shown.w.read().shown_yard().model;
  std::uint64_t seq = 20000;
  for (auto _ : state) {
    api::Event e = mail(++seq);
    benchmark::DoNotOptimize(m.event(e));
  }
}
BENCHMARK(BM_MailEventModel)->Unit(benchmark::kMillisecond);

void BM_FullReadThroughTold(benchmark::State& state) {
  Shown shown;
  std::uint64_t head = 10000;
  for (auto _ : state) {
    state.PauseTiming();
    auto read = std::make_unique<State>(large_yard(++head));
    state.ResumeTiming();
    shown.w.update([&](Cabwright& c, Cabwright::Cx& cx) { c.told(session::Update::Snapshot{std::move(read)}, cx); });
  }
}
BENCHMARK(BM_FullReadThroughTold)->Unit(benchmark::kMillisecond);

void BM_FullReadModel(benchmark::State& state) {
  Shown shown;
  const Model& m = *shown.w.read().shown_yard().model;
  std::uint64_t head = 10000;
  for (auto _ : state) {
    state.PauseTiming();
    State read = large_yard(++head);
    state.ResumeTiming();
    benchmark::DoNotOptimize(m.resumed(std::move(read), model::Mode::Chat));
  }
}
BENCHMARK(BM_FullReadModel)->Unit(benchmark::kMillisecond);

void BM_CompareStates(benchmark::State& state) {
  const State a = large_yard(10000);
  const State b = large_yard(10000);
  for (auto _ : state) benchmark::DoNotOptimize(a == b);
}
BENCHMARK(BM_CompareStates)->Unit(benchmark::kMillisecond);

}  // namespace

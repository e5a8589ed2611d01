// Applying a yard's event stream to the model of a large yard, and rebuilding the model from
// a second full read. Goals: 100,000 events a second; a rebuild under 20 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/model.h"
#include "model_from_yard/support.h"
#include "support/sample.h"

namespace {

using model::Model;
using model::State;

constexpr int kBeads = 2000;
constexpr int kLetters = 5000;

const support::SampleRecords& sample() { return model::test::large_records(); }

std::string bead(int i) { return sample().beads[static_cast<std::size_t>(i) % sample().beads.size()].id; }
std::string crew(int i) { return sample().crew[static_cast<std::size_t>(i) % sample().crew.size()].name; }

// The full read of the large sample yard (2,000 beads, 500 asks, 5,000 letters) as the follow
// thread hands it over: of the letters, the 476 unread in the operator's inbox.
State large_yard(std::uint64_t head) {
  return model::test::sample_state(sample(), sample().settings.operator_, head);
}

// The shown yard, its largest conversation open, all five conversations (the 5,000 letters)
// read in, its beads read.
Model shown_yard() {
  const support::SampleRecords& r = sample();
  std::string party;
  std::size_t most = 0;
  for (const auto& [name, letters] : r.conversations) {
    if (letters.size() > most) {
      most = letters.size();
      party = name;
    }
  }
  auto [m, effects] = Model::new_returning(large_yard(10000), model::Mode::Chat,
                                           model::Selected{model::Selected::Conversation{party}}, {});
  for (const auto& [name, letters] : r.conversations) m.conversation(name, letters);
  for (const api::Bead& b : r.beads) m.beads[b.id] = b;
  return m;
}

// What the model started from: the letters kept in its conversations and the unread ones.
void kept(benchmark::State& state, const Model& m) {
  std::size_t letters = 0;
  for (const auto& [source, list] : m.mail) letters += list.size();
  state.counters["letters"] = static_cast<double>(letters);
  state.counters["unread"] = static_cast<double>(m.waiting.size());
}

std::vector<api::Event> stream(std::uint64_t first, std::size_t count) {
  std::vector<api::Event> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    api::Event e;
    e.seq = first + i;
    e.at = "2026-12-27T11:00:00Z";
    e.actor = crew(static_cast<int>(i));
    switch (i % 8) {
      case 0:
      case 1:
        e.kind = "mail";
        e.data = json::Value::object({{"to", sample().settings.operator_}, {"to_user", true}, {"text", i % 3 == 0 ? "see " + bead(static_cast<int>(i)) + " and ask 2" : "update " + std::to_string(i)}});
        break;
      case 2:
        e.kind = "noted";
        e.bead = bead(static_cast<int>(i % kBeads));
        break;
      case 3:
        e.kind = "moved";
        e.bead = bead(static_cast<int>(i % kBeads));
        break;
      case 4:
        e.kind = "crew_status";
        e.actor = "yard";
        e.data = json::Value::object({{"crew", crew(static_cast<int>(i))}, {"status", "working"}});
        break;
      case 5:
        e.kind = "reaction";
        e.data = json::Value::object({{"seq", static_cast<std::uint64_t>(i % kLetters)}, {"emoji", "+1"}});
        break;
      case 6:
        e.kind = "asked";
        e.actor = "yard";
        e.bead = bead(static_cast<int>(i % kBeads));
        e.data = json::Value::object({{"notified", json::Value::object({{sample().settings.operator_, true}})}});
        break;
      default:
        e.kind = "mail_read";
        e.actor = "yard";
        e.data = json::Value::object({{"reader", sample().settings.operator_}, {"through", e.seq - 4}});
        break;
    }
    out.push_back(std::move(e));
  }
  return out;
}

void BM_Events(benchmark::State& state) {
  const std::size_t n = 100000;
  std::vector<api::Event> events = stream(10001, n);
  for (auto _ : state) {
    state.PauseTiming();
    Model m = shown_yard();
    state.ResumeTiming();
    std::size_t effects = 0;
    for (const api::Event& e : events) effects += m.event(e).size();
    benchmark::DoNotOptimize(effects);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
  kept(state, shown_yard());
}
BENCHMARK(BM_Events)->Unit(benchmark::kMillisecond);

void BM_Rebuild(benchmark::State& state) {
  Model m = shown_yard();
  for (auto _ : state) {
    state.PauseTiming();
    State next = large_yard(10500);
    state.ResumeTiming();
    auto rebuilt = m.resumed(std::move(next), model::Mode::Chat);
    benchmark::DoNotOptimize(rebuilt);
  }
  kept(state, m);
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);

}  // namespace

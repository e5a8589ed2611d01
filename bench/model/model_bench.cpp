// Building the model of a large yard from its full read, and listing its decisions.
// Goal: the whole under 20 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "model/model.h"
#include "model_from_yard/support.h"
#include "support/sample.h"

namespace {

using namespace std::chrono;

// A large yard: 2,000 beads on eight lines and the board, 500 open asks on 300 beads (with
// their records read), 300 decided asks, 5,000 letters, forty crew members and users.
model::State large_yard() {
  model::State s;
  s.who = "ann";
  s.operator_ = "ann";
  for (int i = 0; i < 40; ++i) {
    api::CrewMember c;
    c.name = "agent" + std::to_string(i);
    c.state = "running";
    c.status = i % 3 == 0 ? "working" : "idle";
    s.crew.push_back(std::move(c));
    api::User u;
    u.name = "person" + std::to_string(i);
    s.users.push_back(std::move(u));
  }
  for (int d = 0; d < 8; ++d) {
    api::FlowDepot depot;
    depot.name = "line" + std::to_string(d);
    api::Flow flow;
    flow.name = "main";
    for (int st = 0; st < 5; ++st) {
      api::FlowStage stage;
      stage.stage = "stage" + std::to_string(st);
      for (int b = 0; b < 40; ++b) {
        api::FlowBead bead;
        bead.bead = "cab-" + std::to_string(d * 200 + st * 40 + b);
        bead.title = "a bead on its way";
        stage.beads.push_back(std::move(bead));
      }
      flow.stages.push_back(std::move(stage));
    }
    depot.flows.push_back(std::move(flow));
    depot.travelling = 200;
    s.flows.travelling += 200;
    s.flows.depots.push_back(std::move(depot));
  }
  for (int i = 1600; i < 2000; ++i) {
    api::Arrival a;
    a.bead = "cab-" + std::to_string(i);
    a.title = "arriving";
    s.arrivals.push_back(std::move(a));
  }
  for (int i = 0; i < 500; ++i) {
    api::OpenAsk a;
    a.bead = "cab-" + std::to_string(i % 300);
    a.bead_title = "Bead " + std::to_string(i % 300) + "\nwith a second line";
    a.topic = "topic:area" + std::to_string(i % 12);
    a.ask = static_cast<std::uint64_t>(i / 300 + 1);
    a.question = "Which way should bead " + std::to_string(i) + " go, and why?";
    a.asker = "agent" + std::to_string(i % 40);
    a.since = "2026-12-27T0" + std::to_string(i % 10) + ":15:00Z";
    s.asks.open.push_back(std::move(a));
  }
  for (int i = 0; i < 300; ++i) {
    api::DecidedAsk d;
    d.bead = "cab-" + std::to_string(1000 + i);
    d.ask = 1;
    d.state = i % 4 == 0 ? "put aside" : "answered";
    d.question = "an older question";
    s.asks.decided.push_back(std::move(d));
  }
  for (int i = 0; i < 5000; ++i) {
    api::Letter l;
    l.seq = static_cast<std::uint64_t>(i + 1);
    l.from = i % 2 ? "agent" + std::to_string(i % 40) : "person" + std::to_string(i % 40);
    l.to = "ann";
    l.text = "a letter about cab-" + std::to_string(i % 2000) + " and its ask 3";
    l.at = "2026-12-27T10:00:00Z";
    l.read = i % 3 == 0;
    s.letters.push_back(std::move(l));
  }
  s.acked = 1000;
  return s;
}

std::unordered_map<std::string, api::Bead> bead_records() {
  std::unordered_map<std::string, api::Bead> out;
  for (int i = 0; i < 300; ++i) {
    api::Bead b;
    b.id = "cab-" + std::to_string(i);
    b.body = "the body of the bead";
    for (std::uint64_t n = 1; n <= 2; ++n) {
      api::BeadAsk a;
      a.ask = n;
      a.options = {api::AskOption{"yes", "it goes"}, api::AskOption{"no", "it stays"}};
      a.recommend = 1;
      b.asks.push_back(std::move(a));
    }
    out.emplace(b.id, std::move(b));
  }
  return out;
}

const model::Time NOW = sys_days{year{2026} / 12 / 27} + hours{12};

void BM_BuildAndListDecisions(benchmark::State& state) {
  const model::State yard = large_yard();
  const auto records = bead_records();
  std::size_t rows = 0;
  for (auto _ : state) {
    model::State copy = yard;
    auto m = model::Model::of(std::move(copy), {.show_decided = true});
    m.beads = records;
    auto effects = m.show(model::Mode::Decisions, std::nullopt);
    auto groups = m.decision_groups(NOW);
    for (const auto& g : groups) rows += g.rows.size();
    benchmark::DoNotOptimize(effects);
    benchmark::DoNotOptimize(groups);
  }
  state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BuildAndListDecisions)->Unit(benchmark::kMillisecond);

// The copy of the read alone, to tell it from the model's own work above.
void BM_CopyTheRead(benchmark::State& state) {
  const model::State yard = large_yard();
  const auto records = bead_records();
  for (auto _ : state) {
    model::State copy = yard;
    auto beads = records;
    benchmark::DoNotOptimize(copy);
    benchmark::DoNotOptimize(beads);
  }
}
BENCHMARK(BM_CopyTheRead)->Unit(benchmark::kMillisecond);

void BM_ListDecisions(benchmark::State& state) {
  auto m = model::Model::of(large_yard(), {.show_decided = true});
  m.beads = bead_records();
  m.show(model::Mode::Decisions, std::nullopt);
  for (auto _ : state) {
    auto groups = m.decision_groups(NOW);
    benchmark::DoNotOptimize(groups);
  }
}
BENCHMARK(BM_ListDecisions)->Unit(benchmark::kMillisecond);

void BM_TakeAnAsksRead(benchmark::State& state) {
  auto m = model::Model::of(large_yard(), {.show_decided = true});
  m.beads = bead_records();
  m.show(model::Mode::Decisions, std::nullopt);
  const api::Asks read{m.open_asks, m.decided};
  for (auto _ : state) {
    auto effects = m.asks(read);
    m.news.clear();
    benchmark::DoNotOptimize(effects);
  }
}
BENCHMARK(BM_TakeAnAsksRead)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The chat list, drawn on every redraw: each row counts its unseen letters.
void BM_ChatRows(benchmark::State& state) {
  auto m = model::Model::of(large_yard(), {.show_decided = true});
  for (auto _ : state) {
    auto rows = m.rows();
    auto yard = m.yard_row();
    benchmark::DoNotOptimize(rows);
    benchmark::DoNotOptimize(yard);
  }
}
BENCHMARK(BM_ChatRows)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The shared large sample yard (2,000 beads, 500 asks, 5,000 letters), as the follow thread
// would hand it over (of the 3,333 letters in the operator's inbox, the 476 unread ones),
// with the records of the beads that have open asks already read.
struct Sample {
  model::State state;
  std::unordered_map<std::string, api::Bead> beads;
};

Sample sample() {
  auto yard = support::sample_yard(true);
  auto read = yard.records();
  if (!read.ok()) std::abort();
  auto& r = *read;
  Sample out;
  out.state = model::test::sample_state(r, yard.operator_name, yard.head);
  for (auto& b : r.beads) out.beads.emplace(b.id, b);
  return out;
}

void BM_SampleYardBuildAndListDecisions(benchmark::State& state) {
  const Sample yard = sample();
  std::size_t rows = 0;
  for (auto _ : state) {
    model::State copy = yard.state;
    auto m = model::Model::of(std::move(copy), {.show_decided = true});
    m.beads = yard.beads;
    auto effects = m.show(model::Mode::Decisions, std::nullopt);
    auto groups = m.decision_groups(NOW);
    for (const auto& g : groups) rows += g.rows.size();
    benchmark::DoNotOptimize(effects);
    benchmark::DoNotOptimize(groups);
  }
  state.counters["asks"] = static_cast<double>(yard.state.asks.open.size());
  state.counters["unread"] = static_cast<double>(yard.state.letters.size());
  state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SampleYardBuildAndListDecisions)->Unit(benchmark::kMillisecond);

}  // namespace

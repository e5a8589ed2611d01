// Applying a yard's event stream to the model of a large yard, and rebuilding the model from
// a second full read. Goals: 100,000 events a second; a rebuild under 20 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "model/model.h"

namespace {

using model::Model;
using model::State;

constexpr int kBeads = 2000;
constexpr int kAsks = 500;
constexpr int kLetters = 5000;
constexpr int kCrew = 20;

std::string bead(int i) { return "cab-" + std::to_string(i); }
std::string crew(int i) { return "agent-" + std::to_string(i % kCrew); }

State large_yard(std::uint64_t head) {
  State s;
  s.who = "me";
  s.operator_ = "me";
  s.local = true;
  for (int i = 0; i < kCrew; ++i) {
    api::CrewMember m;
    m.name = crew(i);
    m.state = "running";
    m.status = i % 3 == 0 ? "working" : "idle";
    s.crew.push_back(m);
  }
  for (const char* name : {"me", "ann", "bo"}) {
    api::User u;
    u.name = name;
    s.users.push_back(u);
  }
  api::FlowDepot depot;
  depot.name = "main";
  depot.travelling = kBeads;
  api::Flow flow;
  flow.name = "build";
  for (int st = 0; st < 4; ++st) {
    api::FlowStage stage;
    stage.stage = "stage-" + std::to_string(st);
    for (int i = st; i < kBeads; i += 4) {
      api::FlowBead b;
      b.bead = bead(i);
      b.title = "work item " + std::to_string(i);
      stage.beads.push_back(b);
    }
    flow.stages.push_back(stage);
  }
  depot.flows.push_back(flow);
  s.flows.depots.push_back(depot);
  s.flows.travelling = kBeads;
  for (int i = 0; i < kBeads; i += 4) {
    api::Arrival a;
    a.bead = bead(i);
    a.title = "work item";
    s.arrivals.push_back(a);
  }
  for (int i = 0; i < kAsks; ++i) {
    api::OpenAsk a;
    a.bead = bead(i * 3);
    a.ask = static_cast<std::uint64_t>(i % 4 + 1);
    a.question = "May I merge branch " + std::to_string(i) + "?";
    a.asker = crew(i);
    a.since = "2026-12-27T09:00:00Z";
    s.asks.open.push_back(a);
  }
  for (int i = 0; i < kAsks; ++i) {
    api::DecidedAsk d;
    d.bead = bead(i * 3 + 1);
    d.ask = 1;
    d.state = "answered";
    d.question = "Run the tests " + std::to_string(i) + "?";
    d.asker = crew(i);
    s.asks.decided.push_back(d);
  }
  for (int i = 0; i < kLetters; ++i) {
    api::Letter l;
    l.seq = static_cast<std::uint64_t>(i + 1);
    l.from = crew(i);
    l.to = "me";
    l.text = i % 10 == 0 ? "see " + bead(i % kBeads) + " for the details" : "progress report " + std::to_string(i);
    l.at = "2026-12-27T10:00:00Z";
    l.read = i < kLetters - 50;
    s.letters.push_back(l);
  }
  for (int i = 0; i < 200; ++i) {
    api::Notification n;
    n.seq = static_cast<std::uint64_t>(i + 1);
    n.kind = i % 5 == 0 ? "hook" : "note";
    n.text = "notice " + std::to_string(i);
    n.read = i < 190;
    s.notifications.push_back(n);
  }
  s.head = head;
  s.acked = kLetters - 50;
  return s;
}

// The shown yard, a conversation open and read in.
Model shown_yard() {
  auto [m, effects] = Model::new_returning(large_yard(10000), model::Mode::Chat,
                                           model::Selected{model::Selected::Conversation{crew(1)}}, false, false,
                                           false);
  std::vector<api::Letter> mail;
  for (int i = 1; i <= kLetters; i += kCrew) {
    api::Letter l;
    l.seq = static_cast<std::uint64_t>(i + 1);
    l.from = crew(1);
    l.to = "me";
    l.text = i % 10 == 1 ? "see " + bead(i % kBeads) + " now" : "done with step " + std::to_string(i);
    l.at = "2026-12-27T10:00:00Z";
    mail.push_back(l);
  }
  m.conversation(crew(1), std::move(mail));
  for (int i = 0; i < kBeads; i += 10) m.beads[bead(i)] = api::Bead{};
  return m;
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
        e.data = json::Value::object({{"to", "me"}, {"to_user", true}, {"text", "update " + std::to_string(i)}});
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
        e.data = json::Value::object({{"notified", json::Value::object({{"me", true}})}});
        break;
      default:
        e.kind = "mail_read";
        e.actor = "yard";
        e.data = json::Value::object({{"reader", "me"}, {"through", e.seq - 4}});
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
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);

}  // namespace

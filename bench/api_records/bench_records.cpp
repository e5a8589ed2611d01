// The record reader on the event stream's lines and on a call's answer, both roads.
#include <benchmark/benchmark.h>

#include <string>

#include "api/records.h"
#include "api/reply.h"
#include "json/json.h"

namespace {

const std::string kMailEvent =
    R"({"seq":48213,"kind":"mail","actor":"drovr ann","at":"2026-12-27T15:04:05.123Z","bead":"b-1042",)"
    R"("data":{"seq":9912,"to":"op","to_user":true,"text":"The build is green again; I pushed the fix.",)"
    R"("files":[{"hash":"9f86d081884c7d659a2feaa0c55ad015","type":"image/png","bytes":48213,"name":"shot.png"}],)"
    R"("notified":{"op":true}}})";

const std::string kPositionalEvent =
    R"([48213,"reaction","drovr ann","2026-12-27T15:04:05.123Z","",{"seq":9912,"emoji":"+1","text":"ok"}])";

std::string asks_answer(int n) {
  std::string s = R"({"open":[)";
  for (int i = 0; i < n; ++i) {
    if (i) s += ',';
    s += R"({"bead":"b-)" + std::to_string(i) +
         R"(","bead_title":"Fix the flaky upload test","topic":"ci","ask":)" + std::to_string(i % 7) +
         R"(,"question":"Run the migration on the staging yard?","asker":"drovr ann","since":"2026-12-27T15:04:05Z",)"
         R"("run":{"argv":["pack","apply","--yard","staging"],"does":["writes the schema","restarts the service"]},)"
         R"("weight":[{"class":"money","line":"spends credits"}]})";
  }
  s += R"(],"decided":[]})";
  return s;
}

void BM_EventLine(benchmark::State& state) {
  for (auto _ : state) {
    util::Result<api::Event> e = api::read_text<api::Event>(kMailEvent);
    benchmark::DoNotOptimize(e);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMailEvent.size()));
}
BENCHMARK(BM_EventLine);

void BM_EventLinePositional(benchmark::State& state) {
  for (auto _ : state) {
    util::Result<api::Event> e = api::read_text<api::Event>(kPositionalEvent);
    benchmark::DoNotOptimize(e);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPositionalEvent.size()));
}
BENCHMARK(BM_EventLinePositional);

void BM_AsksFromTree(benchmark::State& state) {
  const std::string text = asks_answer(static_cast<int>(state.range(0)));
  const json::Value tree = *json::parse(text);
  for (auto _ : state) {
    util::Result<api::Asks> a = api::read<api::Asks>(tree);
    benchmark::DoNotOptimize(a);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_AsksFromTree)->Arg(10)->Arg(1000);

void BM_AsksFromText(benchmark::State& state) {
  const std::string text = asks_answer(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    util::Result<api::Asks> a = api::read_text<api::Asks>(text);
    benchmark::DoNotOptimize(a);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_AsksFromText)->Arg(10)->Arg(1000);

// A call's answer as the client reads it: the envelope's body read once, the records from its
// result's node.
void BM_AsksAnswered(benchmark::State& state) {
  const std::string text = R"({"result":)" + asks_answer(static_cast<int>(state.range(0))) + "}";
  for (auto _ : state) {
    util::Result<api::Reply> reply = api::read_reply(text);
    if (!reply.ok() || !reply->result) {
      state.SkipWithError("did not read");
      break;
    }
    util::Result<api::Asks> a = api::read<api::Asks>(*reply->result);
    benchmark::DoNotOptimize(a);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_AsksAnswered)->Arg(10)->Arg(1000);

}  // namespace

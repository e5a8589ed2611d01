// The costs of the kept files: reading and writing the settings, a log line, an address.
#include <benchmark/benchmark.h>

#include "api/address.h"
#include "files/temp.h"
#include "log/log.h"
#include "settings/settings.h"
#include "support/scratch.h"

namespace {

settings::Settings many_yards(int n) {
  settings::Settings s;
  for (int i = 0; i < n; ++i) {
    auto y = settings::Yard::hosted("yard " + std::to_string(i), "https://edge.example/y" + std::to_string(i),
                                    "yard-" + std::to_string(i) + ".token", "yard-" + std::to_string(i) + ".session");
    y.edge_yard = "owner/yard" + std::to_string(i);
    s.yards.push_back(y);
    s.modes["yard " + std::to_string(i)] = settings::Mode::Decisions;
    s.timetable_seen["yard " + std::to_string(i)] = 1000u + static_cast<unsigned>(i);
  }
  return s;
}

void BM_SettingsRead(benchmark::State& state) {
  const std::string text = many_yards(static_cast<int>(state.range(0))).text_of();
  for (auto _ : state) benchmark::DoNotOptimize(settings::Settings::from_text(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SettingsRead)->Arg(1)->Arg(50);

void BM_SettingsText(benchmark::State& state) {
  const auto s = many_yards(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(s.text_of());
}
BENCHMARK(BM_SettingsText)->Arg(1)->Arg(50);

// Through a temporary file, flushed to the disk and renamed: dominated by the flush.
void BM_SettingsWrite(benchmark::State& state) {
  support::Scratch dir;
  const auto s = many_yards(10);
  for (auto _ : state) {
    auto wrote = s.write(dir / "settings.json");
    if (!wrote) state.SkipWithError(wrote.error().c_str());
  }
}
BENCHMARK(BM_SettingsWrite)->Unit(benchmark::kMicrosecond);

// The look for strays that every write into a folder makes first, in a folder of n files
// none of which is a stray.
void BM_RemoveStrays(benchmark::State& state) {
  support::Scratch dir;
  for (int i = 0; i < state.range(0); ++i) support::write_file(dir / ("yard-" + std::to_string(i) + ".token"), "x");
  for (auto _ : state) benchmark::DoNotOptimize(files::remove_strays(dir.path()));
}
BENCHMARK(BM_RemoveStrays)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_LogKeep(benchmark::State& state) {
  support::Scratch dir;
  const auto now = log::now();
  for (auto _ : state) {
    auto kept = log::keep(dir / "cabwright.log", now, "call failed: request=- method=POST path=/call/Flows outcome=down");
    if (!kept) state.SkipWithError("keep failed");
  }
}
BENCHMARK(BM_LogKeep)->Unit(benchmark::kMicrosecond);

void BM_AddressParse(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(api::Address::parse_as("  https://Yard.Example.com:8443/base/  ", api::AddressRole::Yard));
  }
}
BENCHMARK(BM_AddressParse);

}  // namespace

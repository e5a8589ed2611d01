// The speaker's and the microphone's callbacks for one 10 ms buffer at 48 kHz stereo, as
// the audio system's real-time threads run them. Goal: a median under 50 µs each.
#include "audio/callbacks.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr std::size_t FRAMES = 480;  // 10 ms at 48 kHz
constexpr int CHANNELS = 2;

void speaker(benchmark::State& state) {
  auto queue = std::make_shared<voice::Playback>();
  audio::Render render(CHANNELS, 48000, queue);
  std::vector<float> buffer(FRAMES * CHANNELS);
  for (auto _ : state) {
    state.PauseTiming();
    {
      // Keep speech queued so every step copies samples.
      std::lock_guard lock(queue->mutex);
      auto& q = queue->queue;
      while (q.samples.size() < 4800) q.samples.push_back(static_cast<std::int16_t>(q.samples.size()));
      q.speech_end = q.played + 1'000'000;
    }
    state.ResumeTiming();
    render.fill(std::span<float>(buffer));
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(speaker)->Repetitions(10)->ReportAggregatesOnly(true);

void microphone(benchmark::State& state) {
  // The blocks go through the session's own command channel, emptied between buffers.
  auto [tx, rx] = util::channel<voice::Cmd>();
  audio::Capture capture(voice::Mic(std::move(tx)), 48000, CHANNELS);
  std::vector<float> buffer(FRAMES * CHANNELS);
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = 0.5f * std::sin(static_cast<float>(i) * 0.01f);
  std::size_t sent = 0;
  for (auto _ : state) {
    capture.heard(std::span<const float>(buffer));
    state.PauseTiming();
    while (auto c = rx.try_recv()) sent += std::get<voice::Cmd::Samples>(c->value).samples.size();
    state.ResumeTiming();
    benchmark::DoNotOptimize(sent);
  }
}
BENCHMARK(microphone)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

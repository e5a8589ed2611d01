// The audio callbacks fed buffers directly: resampling, down-mixing, the blocks handed to
// the session, and the speaker's reading of the playback queue.
#include "audio/callbacks.h"
#include "audio/describe.h"
#include "audio/resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <optional>

namespace {

using audio::Capture;
using audio::Render;
using audio::Resampler;

std::vector<float> ramp(std::size_t n) {
  std::vector<float> v(n);
  std::iota(v.begin(), v.end(), 0.0f);
  return v;
}

TEST(Resampler, AtTheSessionsRateTheOutputIsTheInputWithTheLastSampleWaiting) {
  Resampler r(1.0);
  std::vector<float> out;
  r.process({1, 2, 3}, out);
  EXPECT_EQ(out, (std::vector<float>{1, 2}));
  r.process({4}, out);
  EXPECT_EQ(out, (std::vector<float>{1, 2, 3}));
}

TEST(Resampler, AtTwiceTheRateEachOutputIsTheMeanOfTwo) {
  Resampler r(48000.0 / 24000);
  std::vector<float> out;
  r.process({1, 3, 5, 7, 9}, out);
  EXPECT_EQ(out, (std::vector<float>{2, 6}));
  r.process({11}, out);
  EXPECT_EQ(out, (std::vector<float>{2, 6, 10}));
}

TEST(Resampler, AtARateThatIsNoWholeMultipleTheWindowsEdgesWeighFractionally) {
  // 44.1 kHz: each window is 1.8375 samples; the second starts inside the second sample.
  Resampler r(44100.0 / 24000);
  std::vector<float> out;
  r.process({1, 1, 4, 4}, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_FLOAT_EQ(out[0], (1 + 0.8375f * 1) / 1.8375f);
  EXPECT_FLOAT_EQ(out[1], (0.1625f * 1 + 1 * 4 + 0.675f * 4) / 1.8375f);
}

TEST(Resampler, ASpeakerAtTwiceTheRateGetsTheMidpoints) {
  Resampler r(24000.0 / 48000);
  std::vector<float> out;
  r.process({0, 2, 4}, out);
  EXPECT_EQ(out, (std::vector<float>{0, 1, 2, 3}));
}

TEST(Resampler, AtHalfTheRateTheCountIsHalvedAcrossCalls) {
  // 12 kHz speaker: 24 kHz input, step 2: every second sample, at midpoints; 12 kHz
  // microphone: step 0.5, twice the samples.
  Resampler down(2.0), up(0.5);
  std::vector<float> a, b;
  for (int i = 0; i < 10; ++i) {
    down.process(ramp(7), a);
    up.process(ramp(7), b);
  }
  EXPECT_EQ(a.size(), 35u);
  EXPECT_EQ(b.size(), 138u);
}

TEST(Conversions, ScaleBy32767OneWayAnd32768TheOther) {
  struct Case {
    float in;
    std::int16_t out;
  };
  for (auto c : std::vector<Case>{{1.0f, 32767}, {-1.0f, -32767}, {2.0f, 32767}, {-2.0f, -32767}, {0.0f, 0},
                                  {0.5f, 16384}, {-0.5f, -16384}, {NAN, 0}}) {
    EXPECT_EQ(audio::to_i16(c.in), c.out) << c.in;
  }
  EXPECT_EQ(audio::to_f32(-32768), -1.0f);
  EXPECT_EQ(audio::to_f32(16384), 0.5f);
}

// The session's end of the microphone: every block sent is seen at once, on the sending thread.
struct Blocks {
  std::vector<std::vector<std::int16_t>> seen;
  std::optional<util::Receiver<voice::Cmd>> commands;
  voice::Mic mic() {
    auto [tx, rx] = util::channel<voice::Cmd>();
    commands.emplace(std::move(rx));
    commands->on_ready([this] {
      while (auto c = commands->try_recv()) seen.push_back(std::get<voice::Cmd::Samples>(c->value).samples);
    });
    return voice::Mic(std::move(tx));
  }
};

TEST(Capture, AStereoMicrophoneAtTwiceTheRateGivesMonoBlocksOf480) {
  Blocks blocks;
  Capture capture(blocks.mic(), 48000, 2);
  // 10 ms of stereo at 48 kHz: left 0.5, right 0.25; 240 session samples per buffer.
  std::vector<float> buffer(960);
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = i % 2 == 0 ? 0.5f : 0.25f;
  capture.heard(std::span<const float>(buffer));
  EXPECT_TRUE(blocks.seen.empty());
  capture.heard(std::span<const float>(buffer));
  ASSERT_EQ(blocks.seen.size(), 1u);
  ASSERT_EQ(blocks.seen[0].size(), 480u);
  for (auto s : blocks.seen[0]) EXPECT_EQ(s, audio::to_i16(0.375f));
}

TEST(Capture, SixteenBitSamplesAndAShortLastFrame) {
  Blocks blocks;
  Capture capture(blocks.mic(), 24000, 2);
  // 480 whole frames and one lone sample, which counts as a frame of its own.
  std::vector<std::int16_t> buffer(961, 16384);
  capture.heard(std::span<const std::int16_t>(buffer));
  ASSERT_EQ(blocks.seen.size(), 1u);
  EXPECT_EQ(blocks.seen[0][0], audio::to_i16(0.5f));
  std::vector<std::int16_t> more(960, 0);
  capture.heard(std::span<const std::int16_t>(more));
  // The lone sample, halved, then silence.
  ASSERT_EQ(blocks.seen.size(), 2u);
  EXPECT_EQ(blocks.seen[1][0], audio::to_i16(0.25f));
  EXPECT_EQ(blocks.seen[1][1], 0);
}

voice::SharedQueue queued(std::vector<std::int16_t> samples, std::uint64_t speech_end) {
  auto q = std::make_shared<voice::Playback>();
  q->queue.samples.assign(samples.begin(), samples.end());
  q->queue.speech_end = speech_end;
  return q;
}

TEST(Render, AnEmptyQueuePlaysSilence) {
  auto q = queued({}, 0);
  Render render(2, 48000, q);
  std::vector<float> out(960, 1.0f);
  render.fill(std::span<float>(out));
  for (float s : out) EXPECT_EQ(s, 0.0f);
}

TEST(Render, EveryQueueSampleIsFollowedByTheMidpointAndWrittenToEveryChannel) {
  auto q = queued({0, 16384, 0}, 1000);
  Render render(2, 48000, q);
  std::vector<float> out(8);
  render.fill(std::span<float>(out));
  EXPECT_EQ(out, (std::vector<float>{0, 0, 0.25f, 0.25f, 0.5f, 0.5f, 0.25f, 0.25f}));
  std::lock_guard lock(q->mutex);
  EXPECT_EQ(q->queue.played, 3u);
  EXPECT_TRUE(q->queue.samples.empty());
}

TEST(Render, SixteenBitSpeakerAtTheSessionsRate) {
  auto q = queued({100, -200, 300}, 1000);
  Render render(1, 24000, q);
  std::vector<std::int16_t> out(2);
  render.fill(std::span<std::int16_t>(out));
  EXPECT_EQ(out, (std::vector<std::int16_t>{100, -200}));
}

TEST(Render, ANewEpochDropsWhatWasReadyWithinOneCallback) {
  auto q = queued(std::vector<std::int16_t>(240, 16384), 10000);
  Render render(1, 24000, q);
  std::vector<float> out(10);
  render.fill(std::span<float>(out));
  EXPECT_EQ(out[0], 0.5f);
  {
    std::lock_guard lock(q->mutex);
    q->queue.samples.assign(240, -16384);
    q->queue.epoch += 1;
  }
  render.fill(std::span<float>(out));
  for (float s : out) EXPECT_EQ(s, -0.5f);
}

TEST(Render, TheEndOfSpeechDropsTheRestAsPlayed) {
  // The speech ends inside the second step: that step plays whole, the rest goes.
  auto q = queued(std::vector<std::int16_t>(500, 1000), 130);
  Render render(1, 24000, q);
  std::vector<float> out(200);
  render.fill(std::span<float>(out));
  {
    std::lock_guard lock(q->mutex);
    EXPECT_TRUE(q->queue.samples.empty());
    EXPECT_EQ(q->queue.played, 500u);
  }
  render.fill(std::span<float>(out));
  EXPECT_NE(out[39], 0.0f);
  EXPECT_EQ(out[40], 0.0f);
}

TEST(Describe, NamesIdentifiersAndFormats) {
  EXPECT_EQ(audio::describe(audio::named("Null Output", "null"), 48000, 2, "f32"), "Null Output, id null (48000 Hz, 2 ch, f32)");
  EXPECT_EQ(audio::named("", ""), "an unnamed device");
  EXPECT_EQ(audio::named("Mic", ""), "Mic");
}

}  // namespace

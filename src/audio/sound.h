// The session's sound and what the microphone and speaker exchange with a voice session.
// No Qt here: the callbacks are plain functions over buffers, so tests and benchmarks feed
// them without a device.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace audio {

// The session's sound: 24000 samples per second, mono, signed 16-bit.
inline constexpr int RATE = 24000;
// A microphone block (20 ms) and a speaker step (5 ms), in samples of the session's sound.
inline constexpr std::size_t BLOCK = 480;
inline constexpr std::size_t STEP = 120;

// The microphone's way into the session: false once the session takes no more.
using Mic = std::function<bool(std::vector<std::int16_t>)>;

// The playback queue the session fills and the speaker empties; counts are in samples of
// the session's sound. The voice session's own queue has the same fields and rule.
struct Queue {
  std::deque<std::int16_t> samples;
  // Taken out or dropped so far.
  std::uint64_t played = 0;
  // The value of `played` at which the last loud speech ends.
  std::uint64_t speech_end = 0;
  // Raised whenever the session empties the queue because the operator spoke over it.
  std::uint64_t epoch = 0;

  // The speaker: up to `block.size()` samples from the front, the count taken. Once the
  // last loud speech is played, the quiet rest is dropped as played.
  std::size_t take(std::span<std::int16_t> block);
};

// The queue behind its mutex, shared by the session and the speaker callback.
struct Playback {
  std::mutex mutex;
  Queue queue;
};
using SharedQueue = std::shared_ptr<Playback>;

// A float sample as a signed 16-bit one: clamped to [-1, 1], scaled by 32767, rounded
// half away from zero.
std::int16_t to_i16(float sample);
// A signed 16-bit sample as a float: divided by 32768.
float to_f32(std::int16_t sample);

}  // namespace audio

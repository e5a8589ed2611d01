// The session's sound as the microphone and speaker see it, and its sample conversions.
// No Qt here: the callbacks are plain functions over buffers, so tests and benchmarks feed
// them without a device.
#pragma once

#include <cstddef>
#include <cstdint>

#include "voice/queue.h"

namespace audio {

// The session's sound: 24000 samples per second, mono, signed 16-bit.
inline constexpr int RATE = static_cast<int>(voice::SPEECH_RATE);
// A microphone block (20 ms) and a speaker step (5 ms), in samples of the session's sound.
inline constexpr std::size_t BLOCK = 480;
inline constexpr std::size_t STEP = voice::SPEAKER_STEP;

// A float sample as a signed 16-bit one: clamped to [-1, 1], scaled by 32767, rounded
// half away from zero.
std::int16_t to_i16(float sample);
// A signed 16-bit sample as a float: divided by 32768.
float to_f32(std::int16_t sample);

}  // namespace audio

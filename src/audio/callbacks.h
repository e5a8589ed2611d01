// The microphone's and the speaker's callbacks: what the audio system's real-time threads
// run for each buffer. They keep their buffers and only empty them, so a buffer costs no
// new storage beyond the block handed to the session.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "audio/resampler.h"
#include "audio/sound.h"
#include "voice/queue.h"
#include "voice/voice.h"

namespace audio {

// The microphone callback's state: device samples down-mixed, brought to the session's
// rate and handed on in blocks of 480.
class Capture {
 public:
  Capture(voice::Mic mic, int rate, int channels);

  // One buffer of interleaved device samples.
  void heard(std::span<const float> samples);
  void heard(std::span<const std::int16_t> samples);

 private:
  template <class T>
  void mix(std::span<const T> samples);
  void pass_on();

  voice::Mic mic_;
  Resampler resampler_;
  std::vector<float> mono_, resampled_, outgoing_;
  std::size_t channels_;
};

// The speaker callback's state: the session's queue brought to the speaker's rate.
class Render {
 public:
  Render(int channels, int rate, voice::SharedQueue queue);

  // Fills one buffer of interleaved device samples.
  void fill(std::span<float> out);
  void fill(std::span<std::int16_t> out);

 private:
  template <class T>
  void write(std::span<T> out);
  // Drops what is ready when the session has emptied the queue since. Under the lock.
  void follow_epoch();
  void take_step();

  Resampler resampler_;
  std::vector<float> ready_;
  std::size_t ready_at_ = 0;
  std::vector<std::int16_t> block_;
  std::vector<float> floats_, scratch_;
  voice::SharedQueue queue_;
  std::size_t channels_;
  std::uint64_t epoch_;
  int rate_;
};

}  // namespace audio

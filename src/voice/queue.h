// The playback queue: the service's speech (16-bit mono at 24000 Hz) that the session fills
// and the speaker empties, with the counts that tell what was played, dropped and thrown.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

namespace voice {

inline constexpr std::uint32_t SPEECH_RATE = 24000;
// At most 60 seconds of speech wait.
inline constexpr std::size_t QUEUE_LIMIT = 60 * SPEECH_RATE;
// The speaker takes at most this many samples at once.
inline constexpr std::size_t SPEAKER_STEP = 120;

struct Queue {
  using Clock = std::chrono::steady_clock;

  std::deque<std::int16_t> samples;
  // After an interruption, speech arriving before this is thrown away.
  std::optional<Clock::time_point> discard_until;
  std::uint64_t played = 0;      // taken out or dropped since the session began
  std::uint64_t speech_end = 0;  // where (counted like `played`) the last loud speech ends
  std::uint64_t epoch = 0;       // interruptions so far
  std::uint64_t dropped = 0;     // queued speech dropped by interruptions
  std::uint64_t thrown = 0;      // loud speech thrown away while discarding

  // The session: one audio delta of the service, by the queue's rules.
  void speech(std::span<const std::int16_t> delta, Clock::time_point now);
  // The session: the person spoke over the voice; everything queued goes.
  void interrupt(Clock::time_point now, std::chrono::milliseconds discard_for);
  // The speaker: up to `block.size()` samples from the front (at most SPEAKER_STEP make sense);
  // the count taken. Once the last loud speech is played, the quiet rest is dropped.
  std::size_t take(std::span<std::int16_t> block);
};

// Whether a delta is speech rather than silence: above -50 dB in root mean square.
bool loud(std::span<const std::int16_t> delta);

// The queue behind its mutex, shared by the session, the speaker and the window.
struct Playback {
  std::mutex mutex;
  Queue queue;
};
using SharedQueue = std::shared_ptr<Playback>;

}  // namespace voice

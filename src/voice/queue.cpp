#include "voice/queue.h"

#include <algorithm>
#include <cmath>

namespace voice {

bool loud(std::span<const std::int16_t> delta) {
  if (delta.empty()) return false;
  // Squares summed exactly in integers; scaled to full range once.
  std::uint64_t sum = 0;
  for (std::int16_t s : delta) sum += static_cast<std::uint64_t>(std::int64_t{s} * s);
  double rms = std::sqrt(static_cast<double>(sum) / static_cast<double>(delta.size())) / 32768.0;
  return rms > 0.000001 && 20 * std::log10(rms) >= -50;
}

void Queue::speech(std::span<const std::int16_t> delta, Clock::time_point now) {
  bool is_loud = loud(delta);
  if (discard_until && now < *discard_until) {
    if (is_loud) thrown += delta.size();
    return;
  }
  if (is_loud) {
    speech_end = played + samples.size() + delta.size();
  } else if (played >= speech_end) {
    // Silence after the last speech is never queued.
    played += delta.size();
    return;
  }
  samples.insert(samples.end(), delta.begin(), delta.end());
  if (samples.size() > QUEUE_LIMIT) {
    std::size_t over = samples.size() - QUEUE_LIMIT;
    samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(over));
    played += over;
  }
}

void Queue::interrupt(Clock::time_point now, std::chrono::milliseconds discard_for) {
  dropped += samples.size();
  played += samples.size();
  samples.clear();
  ++epoch;
  discard_until = now + discard_for;
}

std::size_t Queue::take(std::span<std::int16_t> block) {
  std::size_t n = std::min(block.size(), samples.size());
  std::copy_n(samples.begin(), n, block.begin());
  samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(n));
  played += n;
  if (played >= speech_end) {
    played += samples.size();
    samples.clear();
  }
  return n;
}

}  // namespace voice

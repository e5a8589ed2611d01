#include "voice/queue.h"

#include <algorithm>
#include <cmath>

namespace voice {

bool loud(std::span<const std::int16_t> delta) {
  if (delta.empty()) return false;
  // Squares summed exactly in integers, four at a time side by side; scaled to full range once.
  std::uint64_t sums[4] = {0, 0, 0, 0};
  std::size_t i = 0;
  for (; i + 4 <= delta.size(); i += 4) {
    for (std::size_t k = 0; k < 4; ++k) sums[k] += static_cast<std::uint32_t>(std::int32_t{delta[i + k]} * delta[i + k]);
  }
  for (; i < delta.size(); ++i) sums[0] += static_cast<std::uint32_t>(std::int32_t{delta[i]} * delta[i]);
  std::uint64_t sum = sums[0] + sums[1] + sums[2] + sums[3];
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

#include "audio/sound.h"

#include <algorithm>
#include <cmath>

namespace audio {

std::int16_t to_i16(float sample) {
  if (std::isnan(sample)) return 0;
  const float scaled = std::round(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
  return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

float to_f32(std::int16_t sample) { return static_cast<float>(sample) / 32768.0f; }

}  // namespace audio

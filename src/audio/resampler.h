// A stream of float samples at one rate turned into a stream at another: windows averaged
// when the rate falls, neighbours interpolated when it rises or stays.
#pragma once

#include <vector>

namespace audio {

class Resampler {
 public:
  // `step`: input samples per output sample.
  explicit Resampler(double step) : step_(step) {}

  // Appends to `out` the output samples that `in` makes available.
  void process(const std::vector<float>& in, std::vector<float>& out);
  // No pending input, the next output at the first input sample.
  void reset(double step);

  double step() const { return step_; }

 private:
  std::vector<float> pending_;
  double step_;
  double position_ = 0;
};

}  // namespace audio

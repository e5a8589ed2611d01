#include "audio/resampler.h"

#include <algorithm>
#include <cmath>

namespace audio {

void Resampler::process(const std::vector<float>& in, std::vector<float>& out) {
  pending_.insert(pending_.end(), in.begin(), in.end());
  const auto n = static_cast<double>(pending_.size());
  if (step_ > 1) {
    while (std::ceil(position_ + step_) <= n) {
      const double end = position_ + step_;
      double sum = 0;
      for (auto i = static_cast<std::size_t>(std::floor(position_)); static_cast<double>(i) < std::ceil(end); ++i) {
        const double at = static_cast<double>(i);
        const double weight = std::max(0.0, std::min(at + 1, end) - std::max(at, position_));
        sum += weight * pending_[i];
      }
      out.push_back(static_cast<float>(sum / step_));
      position_ = end;
    }
  } else {
    for (auto i = static_cast<std::size_t>(std::floor(position_)); i + 1 < pending_.size();
         i = static_cast<std::size_t>(std::floor(position_))) {
      const auto f = static_cast<float>(position_ - static_cast<double>(i));
      out.push_back((1 - f) * pending_[i] + f * pending_[i + 1]);
      position_ += step_;
    }
  }
  const auto k = std::min(static_cast<std::size_t>(std::floor(position_)), pending_.size());
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(k));
  position_ -= static_cast<double>(k);
}

void Resampler::reset(double step) {
  pending_.clear();
  position_ = 0;
  step_ = step;
}

}  // namespace audio

#include "api/deadline.h"

#include <algorithm>

namespace api {

Deadline::Deadline(std::chrono::milliseconds limit, std::optional<Clock::time_point> end)
    : limit_(limit), due_(Clock::now() + limit), end_(end) {}

Deadline::Clock::time_point Deadline::due() const noexcept { return end_ ? std::min(due_, *end_) : due_; }

void Deadline::received(std::size_t bytes) noexcept {
  toward_step_ += bytes;
  while (toward_step_ >= STEP_BYTES) {
    toward_step_ -= STEP_BYTES;
    due_ += limit_;
  }
}

}  // namespace api

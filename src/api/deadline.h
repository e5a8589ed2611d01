// How long an answer may take to arrive, so that a peer that trickles its bytes cannot hold
// an exchange for ever: the head is due within the read limit from the end of the request,
// and every 64 KiB of body moves the time on by the read limit once more, so a large answer
// on a slow link still arrives. A hard end (a whole download's) is never passed.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

namespace api {

class Deadline {
 public:
  using Clock = std::chrono::steady_clock;
  // The body bytes that earn one more read limit.
  static constexpr std::size_t STEP_BYTES = 65536;

  // Counting from now.
  explicit Deadline(std::chrono::milliseconds limit, std::optional<Clock::time_point> end = std::nullopt);

  // When the next byte is due at the latest.
  Clock::time_point due() const noexcept;
  // Counts body bytes received.
  void received(std::size_t bytes) noexcept;

 private:
  std::chrono::milliseconds limit_;
  Clock::time_point due_;
  std::optional<Clock::time_point> end_;
  std::size_t toward_step_ = 0;
};

}  // namespace api

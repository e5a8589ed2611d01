#include "session/follow_control.h"

namespace session {

FollowControl::FollowControl() : state_(std::make_shared<FollowState>()) {}

void FollowControl::stop() const {
  std::optional<api::EventStop> taken;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->following.stopped = true;
    taken.swap(state_->following.stream);
  }
  state_->changed.notify_all();
  // The handle holds its own duplicate of the socket, so this never reaches a descriptor
  // that was closed and given to something else.
  if (taken) taken->stop();
}

bool FollowControl::stopped() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->following.stopped;
}

bool FollowControl::wait(std::chrono::nanoseconds duration) const {
  std::unique_lock<std::mutex> lock(state_->mutex);
  if (state_->following.stopped) return true;
  const auto until = std::chrono::steady_clock::now() + duration;
  while (!state_->following.stopped) {
    if (std::chrono::steady_clock::now() >= until) break;
    state_->changed.wait_until(lock, until);
  }
  return state_->following.stopped;
}

void FollowControl::stream_started(api::EventStop stop) const {
  // The control keeps a descriptor of its own, closed when it is taken or forgotten.
  api::EventStop own = stop.duplicate();
  std::optional<api::EventStop> earlier;
  std::unique_lock<std::mutex> lock(state_->mutex);
  if (state_->following.stopped) {
    lock.unlock();
    own.stop();
    return;
  }
  earlier.swap(state_->following.stream);
  state_->following.stream = std::move(own);
}

void FollowControl::stream_ended() const {
  std::optional<api::EventStop> released;
  std::lock_guard<std::mutex> lock(state_->mutex);
  released.swap(state_->following.stream);
}

}  // namespace session

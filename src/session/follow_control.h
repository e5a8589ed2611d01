// The stop control shared by the window and one yard's follow thread: a stop flag, a
// condition variable that cuts a pause short, and the running event stream's socket.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "api/stream.h"

namespace session {

struct Following {
  bool stopped = false;
  std::optional<api::EventStop> stream;
};

struct FollowState {
  std::mutex mutex;
  std::condition_variable changed;
  Following following;
};

class FollowControl {
 public:
  FollowControl();

  // The window: sets the flag, wakes the thread and shuts the running stream's socket.
  void stop() const;
  bool stopped() const;
  // Pauses at most `duration`; true when a stop was asked.
  bool wait(std::chrono::nanoseconds duration) const;
  // Hands over the stop handle of a stream just opened; after a stop it is shut at once.
  void stream_started(api::EventStop stop) const;
  // Forgets the stream's handle without shutting it.
  void stream_ended() const;

 private:
  std::shared_ptr<FollowState> state_;
};

}  // namespace session

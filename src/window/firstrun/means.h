// The outside effects the window uses, built once: the running program's are real, tests
// pass their own. For now the clock, the zone, the time limits, the notification service,
// the launcher badge and the starting of a yard's thread; the first run's own means come
// with it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "api/client.h"
#include "model/time.h"
#include "notify/notify.h"
#include "session/follow.h"

namespace window::firstrun {

struct Times {
  // Each yard's follow loop; its base is also the wait before a failed read is made again.
  session::FollowTimes follow;
  // How long news is gathered into one notification.
  std::chrono::milliseconds burst{3000};
  // The limits of every yard client the window opens.
  api::Timing client;
};

struct Means {
  std::function<model::Time()> clock;
  const model::Zone* zone = nullptr;
  Times times;
  std::function<std::unique_ptr<notify::System>()> notifier;
  std::function<void(std::uint64_t)> badge;
  // Starts a thread named "yard" running the body; throws std::system_error when the system
  // refuses a thread.
  std::function<void(std::function<void()>)> start_thread;

  static Means real();
};

}  // namespace window::firstrun

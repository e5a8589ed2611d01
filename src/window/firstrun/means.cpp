#include "window/firstrun/means.h"

#include <pthread.h>

#include <thread>

#include "dock/dock.h"

namespace window::firstrun {

Means Means::real() {
  Means m;
  m.clock = [] { return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()); };
  m.zone = &model::system_zone();
  m.notifier = [] { return notify::system(); };
  m.badge = [](std::uint64_t count) { dock::badge(count); };
  m.start_thread = [](std::function<void()> body) {
    // Never joined: the thread ends through its control or when the window's side is gone.
    std::thread([body = std::move(body)] {
      pthread_setname_np(pthread_self(), "yard");
      body();
    }).detach();
  };
  return m;
}

}  // namespace window::firstrun

// The session bus reached on a thread of its own as the program starts. Qt's accessibility
// bridge asks for the bus as the event loop starts and waits until it is reached, or found
// missing (where none runs, after trying to start one): a few milliseconds between the
// window's layout and its first paint. Reached meanwhile, while the window is made and laid
// out, the wait is gone. The connection is the process's: what asks for the session bus
// later finds it made.
#pragma once

#include <thread>

namespace shell {

class BusWarmup {
 public:
  // Starts the thread; call once the Qt application exists.
  BusWarmup();
  // Waits for the thread: gone before the application is.
  ~BusWarmup();
  BusWarmup(const BusWarmup&) = delete;
  BusWarmup& operator=(const BusWarmup&) = delete;

 private:
  std::thread thread_;
};

}  // namespace shell

// The stop state shared by the window's handle and the session thread: the stop flag and a
// duplicate of the session's socket, through which a stop cuts a blocked read short.
#pragma once

#include <memory>
#include <mutex>
#include <optional>

namespace voice {

struct ControlInner {
  std::optional<int> socket;  // a duplicate of the session's TCP socket
  bool stopped = false;
};

struct ControlState {
  std::mutex mutex;
  ControlInner inner;
};

class Control {
 public:
  Control() : state_(std::make_shared<ControlState>()) {}

  bool stopped() const;
  // The window: sets the flag and shuts the socket down, so a blocked read returns at once.
  void stop() const;
  // The session thread: keeps a duplicate of its socket; after a stop the duplicate is shut
  // and closed at once instead. False when stopped.
  bool keep_socket(int fd) const;
  // The session thread, at its end: closes the kept duplicate.
  void forget_socket() const;

 private:
  std::shared_ptr<ControlState> state_;
};

}  // namespace voice

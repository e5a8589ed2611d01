#include "voice/control.h"

#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace voice {

namespace {

void shut(int fd) {
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

}  // namespace

bool Control::stopped() const {
  std::lock_guard lock(state_->mutex);
  return state_->inner.stopped;
}

void Control::stop() const {
  std::optional<int> socket;
  {
    std::lock_guard lock(state_->mutex);
    state_->inner.stopped = true;
    socket = std::exchange(state_->inner.socket, std::nullopt);
  }
  if (socket) shut(*socket);
}

bool Control::keep_socket(int fd) const {
  int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  std::lock_guard lock(state_->mutex);
  if (state_->inner.stopped) {
    if (copy >= 0) shut(copy);
    return false;
  }
  if (copy >= 0) state_->inner.socket = copy;
  return true;
}

void Control::forget_socket() const {
  std::optional<int> socket;
  {
    std::lock_guard lock(state_->mutex);
    socket = std::exchange(state_->inner.socket, std::nullopt);
  }
  if (socket) ::close(*socket);
}

}  // namespace voice

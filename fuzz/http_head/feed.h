// Hands fuzz input to the reader as the bytes a peer sent, over a real socket pair.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "api/conn.h"

namespace fuzzing {

// The reading end as a connection; a thread writes the bytes and closes its end.
class Feed {
 public:
  explicit Feed(std::string bytes) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) __builtin_trap();
    read_fd_ = fds[0];
    writer_ = std::thread([fd = fds[1], bytes = std::move(bytes)] {
      std::size_t at = 0;
      while (at < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      ::close(fd);
    });
  }
  ~Feed() { writer_.join(); }
  api::Conn conn() { return api::Conn::adopt(read_fd_); }

 private:
  int read_fd_ = -1;
  std::thread writer_;
};

}  // namespace fuzzing

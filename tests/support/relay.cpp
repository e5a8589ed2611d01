#include "support/relay.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace support {

namespace {

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sa.sin_port = htons(port);
  return sa;
}

bool send_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

Relay::Relay(std::uint16_t target, std::chrono::milliseconds gap, std::size_t piece)
    : target_(target), gap_(gap), piece_(piece) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa = loopback(0);
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) std::abort();
  socklen_t len = sizeof sa;
  getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&sa), &len);
  port_ = ntohs(sa.sin_port);
  if (::listen(listen_fd_, 16) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) std::abort();
  acceptor_ = std::thread([this] { accept_all(); });
}

Relay::~Relay() {
  stopping_ = true;
  char c = 1;
  (void)!::write(wake_[1], &c, 1);
  acceptor_.join();
  for (auto& t : pumps_) t.join();
  for (int fd : {listen_fd_, wake_[0], wake_[1]}) ::close(fd);
}

void Relay::accept_all() {
  for (;;) {
    pollfd p[2] = {{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0 && errno == EINTR) continue;
    if (stopping_ || (p[1].revents & POLLIN)) return;
    int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    pumps_.emplace_back([this, client] { pump(client); });
  }
}

void Relay::pump(int client) {
  int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa = loopback(target_);
  bool open = ::connect(server, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
  std::string held;  // from the server, not yet handed on
  bool server_done = false;
  auto next = std::chrono::steady_clock::now();
  char buf[8192];
  while (open && !stopping_) {
    auto now = std::chrono::steady_clock::now();
    if (!held.empty() && now >= next) {
      std::size_t n = std::min(piece_, held.size());
      open = send_all(client, held.data(), n);
      held.erase(0, n);
      next = now + gap_;
      continue;
    }
    if (server_done && held.empty()) break;
    auto wait = held.empty() ? std::chrono::milliseconds(20)
                             : std::chrono::ceil<std::chrono::milliseconds>(next - now);
    pollfd p[2] = {{client, POLLIN, 0}, {server, static_cast<short>(server_done ? 0 : POLLIN), 0}};
    if (::poll(p, 2, static_cast<int>(wait.count())) < 0) continue;
    if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = ::recv(client, buf, sizeof buf, 0);
      open = n > 0 && send_all(server, buf, static_cast<std::size_t>(n));  // the client hung up at 0
    }
    if (open && (p[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      ssize_t n = ::recv(server, buf, sizeof buf, 0);
      if (n > 0) {
        held.append(buf, static_cast<std::size_t>(n));
      } else {
        server_done = true;
      }
    }
  }
  ::close(server);
  ::shutdown(client, SHUT_RDWR);
  ::close(client);
}

}  // namespace support

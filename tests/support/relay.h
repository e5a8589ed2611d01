// A TCP relay on 127.0.0.1 in front of another local port that hands the client what the
// server sends a few bytes at a time with a pause between: a slow link or a stalling proxy,
// also in the middle of a TLS handshake or record. What the client sends passes at once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace support {

class Relay {
 public:
  Relay(std::uint16_t target, std::chrono::milliseconds gap, std::size_t piece = 1);
  ~Relay();
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  void accept_all();
  void pump(int client);

  std::uint16_t target_;
  std::chrono::milliseconds gap_;
  std::size_t piece_;
  std::uint16_t port_ = 0;
  int listen_fd_ = -1;
  int wake_[2] = {-1, -1};
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> pumps_;
};

}  // namespace support

// The event stream of a yard: one JSON object per line over an answer that stays open.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "api/error.h"
#include "api/http.h"
#include "api/records.h"
#include "util/result.h"

namespace api {

// A second handle on a stream's socket, used for nothing but shutting it down.
class EventSocket {
 public:
  // Duplicates the descriptor; the copy is closed with this handle.
  static util::Result<std::shared_ptr<EventSocket>, IoError> dup(int fd);
  explicit EventSocket(int fd) : fd_(fd) {}
  ~EventSocket();
  EventSocket(const EventSocket&) = delete;
  EventSocket& operator=(const EventSocket&) = delete;
  void shutdown() noexcept;
  int fd() const noexcept { return fd_; }

 private:
  int fd_;
};

// Ends a running event stream from any thread; copies share one socket handle.
class EventStop {
 public:
  EventStop() = default;
  explicit EventStop(std::shared_ptr<EventSocket> socket) : socket_(std::move(socket)) {}
  // Shuts the socket down for reading and writing; failures are ignored.
  void stop() const noexcept;
  // A handle on a descriptor of its own (the same socket); this one when that fails.
  EventStop duplicate() const;
  bool operator==(const EventStop& other) const noexcept { return socket_ == other.socket_; }

 private:
  std::shared_ptr<EventSocket> socket_;
};

class Events {
 public:
  Events(Body body, EventStop stop, std::size_t line_cap = LINE_CAP);
  // The next event, an error (the stream may be read on after it), or none at the end.
  std::optional<util::Result<Event, Error>> next();
  const EventStop& stopper() const noexcept { return stop_; }

 private:
  Body body_;
  EventStop stop_;
  std::size_t line_cap_;
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::string line_;
  bool skipping_ = false;  // the rest of a line past the cap is dropped
};

}  // namespace api

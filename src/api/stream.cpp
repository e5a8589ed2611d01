#include "api/stream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "api/wire.h"

namespace api {

util::Result<std::shared_ptr<EventSocket>, IoError> EventSocket::dup(int fd) {
  int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return util::err(IoError::from_errno(errno));
  return std::make_shared<EventSocket>(copy);
}

EventSocket::~EventSocket() {
  if (fd_ >= 0) ::close(fd_);
}

void EventSocket::shutdown() noexcept {
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void EventStop::stop() const noexcept {
  if (socket_) socket_->shutdown();
}

EventStop EventStop::duplicate() const {
  if (!socket_) return *this;
  auto own = EventSocket::dup(socket_->fd());
  if (!own) return *this;
  return EventStop(std::move(*own));
}

Events::Events(Body body, EventStop stop, std::size_t line_cap)
    : body_(std::move(body)), stop_(std::move(stop)), line_cap_(line_cap), buffer_(new char[BUFFER_SIZE]) {
  // A stream stays open as long as the yard has things to tell: only its quiet limit between
  // bytes holds from here on.
  body_.lift_deadline();
}

std::optional<util::Result<Event, Error>> Events::next() {
  for (;;) {
    // Up to and including the next line feed.
    bool complete = false;
    bool ended = false;
    while (!complete) {
      if (pos_ == end_) {
        auto n = body_.read(buffer_.get(), BUFFER_SIZE);
        if (!n) {
          const IoError& io = n.error();
          if (io.timed_out()) {
            if (line_.empty() && !skipping_) return util::Result<Event, Error>(util::err(Error(Error::Quiet{})));
            return util::Result<Event, Error>(util::err(Error(Error::Slow{true, true})));
          }
          return util::Result<Event, Error>(util::err(Error(Error::Down{io})));
        }
        if (*n == 0) {
          ended = true;
          break;
        }
        pos_ = 0;
        end_ = *n;
      }
      const char* start = buffer_.get() + pos_;
      std::size_t room = end_ - pos_;
      const void* nl = std::memchr(start, '\n', room);
      std::size_t take = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) + 1 : room;
      if (!skipping_) line_.append(start, take);
      pos_ += take;
      complete = nl != nullptr;
      if (!skipping_ && line_.size() > line_cap_) {
        // A line past the cap is reported once; the rest of it is dropped as it comes.
        line_.clear();
        skipping_ = !complete;
        return util::Result<Event, Error>(util::err(Error(Error::Unreadable{
            "an event: the line is longer than " + std::to_string(line_cap_) + " bytes"})));
      }
      if (complete && skipping_) {
        skipping_ = false;
        complete = false;
      }
    }
    if (ended && line_.empty()) return std::nullopt;
    std::string line = std::move(line_);
    line_.clear();
    if (!wire::valid_utf8(line)) {
      return util::Result<Event, Error>(util::err(
          Error(Error::Down{IoError{IoError::Kind::InvalidData, "stream did not contain valid UTF-8"}})));
    }
    if (wire::trim_ascii(line).empty()) {
      if (ended) return std::nullopt;
      continue;
    }
    return read_text<Event>(line).transform_error(
        [](const std::string& e) { return Error(Error::Unreadable{"an event: " + e}); });
  }
}

}  // namespace api

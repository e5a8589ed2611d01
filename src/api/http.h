// The HTTP/1.1 exchange: the buffered connection, the answer head and the body in its framings.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "api/conn.h"
#include "api/deadline.h"
#include "api/error.h"
#include "util/result.h"

namespace api {

// The caps on bodies read whole.
inline constexpr std::size_t CALL_CAP = 64u << 20;     // call answers and stored files
inline constexpr std::size_t LINE_CAP = 8u << 20;      // one line of the event stream
inline constexpr std::size_t SIGN_IN_CAP = 1u << 20;   // sign-in, pairing and identity answers
inline constexpr std::size_t HEAD_CAP = 65536;         // the answer head, line ends included
inline constexpr std::size_t BUFFER_SIZE = 8192;

// A connection with one read buffer, shared by the head and the body; with a deadline,
// every read ends by it.
class Stream {
 public:
  explicit Stream(Conn conn, std::optional<Deadline> deadline = std::nullopt);
  Conn& conn() noexcept { return conn_; }
  // From here on the bytes handed out are the body's, and move the deadline on.
  void begin_body() noexcept { body_ = true; }
  // Only the read time-out bounds each wait from here on (a stream that stays open).
  void lift_deadline() noexcept { deadline_.reset(); }
  // Up to `size` bytes, from the buffer first; 0 at the end.
  util::Result<std::size_t, IoError> read(char* data, std::size_t size);
  // Appends up to and including the next line feed, at most `limit` bytes; the count
  // appended (0 at the end of the stream). Bytes read before a failure stay in `out`.
  util::Result<std::size_t, IoError> read_line(std::string& out, std::size_t limit);

 private:
  util::Status<IoError> fill();
  util::Result<std::size_t, IoError> read_some(char* data, std::size_t size);
  std::optional<std::chrono::steady_clock::time_point> due() const;
  void handed_out(std::size_t n) noexcept;
  Conn conn_;
  std::optional<Deadline> deadline_;
  bool body_ = false;
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};

class Body {
 public:
  enum class Framing : std::uint8_t { Length, Chunked, Close };
  Body(std::unique_ptr<Stream> stream, Framing framing, std::uint64_t length);
  Framing framing() const noexcept { return framing_; }
  // Up to `size` bytes; 0 at the end of the body.
  util::Result<std::size_t, IoError> read(char* data, std::size_t size);
  // The socket underneath, for a second handle on it.
  int fd() const noexcept { return stream_ ? stream_->conn().fd() : -1; }
  // For an answer that stays open: only the read time-out bounds each wait.
  void lift_deadline() noexcept {
    if (stream_) stream_->lift_deadline();
  }

 private:
  // Reads at most what is left of the body or of the chunk; an early end is an error.
  util::Result<std::size_t, IoError> read_left(char* data, std::size_t size);

  std::unique_ptr<Stream> stream_;
  Framing framing_;
  std::uint64_t left_ = 0;   // Length: bytes to come; Chunked: bytes left in the chunk
  std::string size_line_;    // Chunked: the size line read so far
  bool last_ = false;        // Chunked: the last chunk was seen
};

// Reads the rest of a body, refusing more than `cap` bytes with Kind::TooLong.
util::Result<std::string, IoError> read_all(Body& body, std::size_t cap);
// The words of an answer past the cap.
std::string too_long(std::size_t cap);

enum class Unauthorized : std::uint8_t { SignedOut, NotLetIn, Gateway };

struct Answer {
  std::uint16_t status = 0;
  std::optional<std::string> location;
  std::optional<std::string> request;
  std::optional<std::string> refusal;
  Unauthorized unauthorized = Unauthorized::Gateway;
  Body body;
};

// Reads the answer head from a connection just written to; the answer carries the
// connection in its body. The deadline (counted from the end of the request) bounds the
// head and the body; without one only the read time-out bounds each wait.
util::Result<Answer, Error> respond_with_location(Conn conn, std::optional<Deadline> deadline = std::nullopt);

// The "x-edge-request" value to keep: 1 to 64 visible ASCII characters.
std::optional<std::string> edge_request(std::string_view value);
// Whether a "www-authenticate" value offers the Bearer scheme.
bool offers_bearer(std::string_view value);

}  // namespace api

// The client side of one WebSocket connection (RFC 6455) to the speech service, over a TCP
// or TLS stream: the opening handshake, masked frames out, and frames and messages in
// within their limits. Every outgoing message is one frame.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/conn.h"
#include "util/result.h"
#include "voice/ws_error.h"

namespace voice {

// The byte stream under the connection: plain TCP, or TLS over TCP.
using WsStream = api::Conn;

// Where the connection goes.
struct WsAddress {
  std::string host;
  std::uint16_t port = 443;
  std::string path = "/";
  bool secure = true;
  bool operator==(const WsAddress&) const = default;
};

using Header = std::pair<std::string, std::string>;

// Fills the bytes from a secure random source; false when the source fails.
using Random = bool (*)(unsigned char* bytes, std::size_t size);
bool secure_random(unsigned char* bytes, std::size_t size);

// How long the handshake's answer may take as a whole, and a refusal's body.
struct WsLimits {
  std::chrono::milliseconds answer{10000};
  std::chrono::milliseconds refusal{500};
};

enum class Opcode : std::uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

inline constexpr std::size_t WS_HEAD_LIMIT = 16384;
inline constexpr std::size_t WS_HEAD_READ = 4096;
inline constexpr std::size_t WS_READ = 16384;
inline constexpr std::uint64_t WS_MESSAGE_LIMIT = 67'108'864;
inline constexpr std::size_t WS_REFUSAL_BODY = 2048;

class WsConn {
 public:
  static util::Result<WsConn, WsError> upgrade(WsStream stream, const WsAddress& address,
                                               const std::vector<Header>& headers, const WsLimits& limits = {},
                                               Random random = secure_random);

  util::Status<WsError> send_text(std::string_view text);
  util::Status<WsError> write_frame(bool final, Opcode opcode, std::string_view payload);
  // Reads the stream once and gives every complete message the buffer now holds; a read that
  // times out gives none.
  util::Result<std::vector<WsIncoming>, WsError> receive();

  WsStream& stream() { return stream_; }

 private:
  WsConn(WsStream stream, Random random) : stream_(std::move(stream)), random_(random) {}
  // What follows a refused upgrade's headers, for a short while and up to 2 KiB.
  void read_refusal_body(std::string& body, std::chrono::milliseconds limit);
  // The frames of the buffer into messages; false with the error set on a fault.
  util::Status<WsError> take_frames(std::vector<WsIncoming>& out);
  util::Status<WsError> frame(bool final, Opcode opcode, std::string_view payload, std::vector<WsIncoming>& out);

  WsStream stream_;
  Random random_;
  std::string buffer_;       // bytes received and not yet taken as frames, from `taken_` on
  std::size_t taken_ = 0;
  std::string message_;      // a fragmented message in progress
  bool in_message_ = false;
  Opcode message_opcode_ = Opcode::Text;
  bool close_sent_ = false;
};

// The value the server must answer in Sec-WebSocket-Accept for the key sent.
std::string ws_accept_key(std::string_view key);

// Standard Base64 and back, through OpenSSL; the decoding fails with its reason.
std::string base64(std::string_view bytes);
util::Result<std::string> unbase64(std::string_view text);
// Decodes into `out`, which holds room for text.size() / 4 * 3 bytes; the count of bytes.
util::Result<std::size_t> unbase64_into(std::string_view text, unsigned char* out);

}  // namespace voice

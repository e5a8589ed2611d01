// The failures of the speech service's WebSocket connection, and one received message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "api/error.h"

namespace voice {

struct WsError {
  struct Io {
    api::IoError io;
    bool operator==(const Io&) const = default;
  };
  struct Refused {  // the service's answer to the upgrade: its status line and body
    std::string text;
    bool operator==(const Refused&) const = default;
  };
  struct Protocol {
    std::string text;
    bool operator==(const Protocol&) const = default;
  };
  struct Ended {  // the stream ended without a close frame
    bool operator==(const Ended&) const = default;
  };
  std::variant<Io, Refused, Protocol, Ended> value;

  static WsError protocol(std::string text) { return WsError{Protocol{std::move(text)}}; }
  static WsError io(api::IoError e) { return WsError{Io{std::move(e)}}; }

  // The sentence: the I/O error's own text, "OpenAI refused the connection: {}",
  // "websocket protocol error: {}" or "the connection ended without a close frame".
  std::string text() const;
  bool operator==(const WsError&) const = default;
};

struct WsIncoming {
  struct Text {
    std::string text;
    bool operator==(const Text&) const = default;
  };
  struct Binary {
    std::string bytes;
    bool operator==(const Binary&) const = default;
  };
  struct Ping {
    std::string payload;
    bool operator==(const Ping&) const = default;
  };
  struct Pong {
    std::string payload;
    bool operator==(const Pong&) const = default;
  };
  struct Close {
    std::optional<std::uint16_t> code;
    std::string reason;
    bool operator==(const Close&) const = default;
  };
  std::variant<Text, Binary, Ping, Pong, Close> value;
  bool operator==(const WsIncoming&) const = default;
};

}  // namespace voice

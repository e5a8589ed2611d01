#include "voice/ws_error.h"

namespace voice {

std::string WsError::text() const {
  struct Words {
    std::string operator()(const Io& e) const { return e.io.text; }
    std::string operator()(const Refused& e) const { return "OpenAI refused the connection: " + e.text; }
    std::string operator()(const Protocol& e) const { return "websocket protocol error: " + e.text; }
    std::string operator()(const Ended&) const { return "the connection ended without a close frame"; }
  };
  return std::visit(Words{}, value);
}

}  // namespace voice

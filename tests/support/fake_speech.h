// A realtime speech service for tests: WebSocket over the TLS fake server. It checks the
// client's key and answers the accept value, sends scripted events and raw frames, answers
// chosen event types, records every frame it receives, and can refuse the upgrade.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "support/fake_server.h"
#include "support/pki.h"

namespace support {

// One frame as the client sent it, unmasked.
struct WsFrame {
  bool final = true;
  std::uint8_t opcode = 1;
  bool masked = false;
  std::string payload;
};

// A frame as a server writes it: unmasked.
std::string ws_frame(std::uint8_t opcode, std::string_view payload, bool final = true);
// A server's frame with an exact length field of 2, 4 or 10 bytes and no payload after it.
std::string ws_head(std::uint8_t first_byte, std::uint64_t length);
// The accept value for a key, computed here on its own.
std::string ws_accept(std::string_view key);
// The right 101 answer for a key.
std::string ws_switching(std::string_view key, std::string_view extra_headers = {});

class FakeSpeech {
 public:
  explicit FakeSpeech(const Pki& pki);
  ~FakeSpeech();
  FakeSpeech(const FakeSpeech&) = delete;
  FakeSpeech& operator=(const FakeSpeech&) = delete;

  // "wss://localhost:{port}/v1/live/sessions".
  std::string address() const;
  std::uint16_t port() const { return server_->port(); }
  // The upgrade requests, as they came.
  std::vector<Request> upgrades() const { return server_->requests(); }
  bool wait_upgrades(std::size_t n) const { return server_->wait_requests(n); }
  // Whether every key so far was 16 bytes in Base64.
  bool keys_ok() const;

  // Every upgrade is refused with this status and body.
  void refuse(int status, std::string body);
  // Every upgrade is answered with the head this gives for the client's key (it may be
  // wrong on purpose; one without its blank line ends the connection), and what
  // `after_head` holds in the same write.
  void answer_with(std::function<std::string(const std::string& key)> head);
  void after_head(std::string bytes);

  // Bytes for the client: now, or as soon as one is connected.
  void send(std::string bytes);
  void event(std::string_view json) { send(ws_frame(1, json)); }
  // Whenever a text message of this type arrives, these events go back.
  void on(std::string type, std::vector<std::string> events);
  // Ends the connection without a close frame.
  void hang_up();

  std::vector<WsFrame> received() const;
  // The text messages received.
  std::vector<std::string> texts() const;
  // The text messages received of this type.
  std::vector<std::string> texts_of(std::string_view type) const;
  // Waits until `n` frames have come, or a text of the type has; true when they did.
  bool wait_received(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  bool wait_text(std::string_view type, std::size_t n = 1, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  // Waits until the client ends the connection.
  bool wait_gone(std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

 private:
  void serve(const Request& r, Peer& peer);
  // Takes whole frames out of `in`; false on a close that ends the talk.
  void take(std::string& in, Peer& peer);

  std::unique_ptr<FakeServer> server_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<std::string> outgoing_;
  std::map<std::string, std::vector<std::string>, std::less<>> replies_;
  std::vector<WsFrame> received_;
  std::function<std::string(const std::string&)> head_;
  std::string after_;
  int refuse_status_ = 0;
  std::string refuse_body_;
  bool keys_ok_ = true;
  bool hang_up_ = false;
  std::size_t gone_ = 0;
};

}  // namespace support

// A fake yard over a real socket: the calls of the catalogue answered from what a test
// sets, the event stream fed by the test, stored files and "/me". Reached over its Unix
// socket, or at an address (paths under a base and "/user", as behind an edge).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "support/fake_server.h"

namespace support {

class FakeYard {
 public:
  // A yard on a Unix socket "yard.sock" in a fresh folder (or at `path`).
  static std::unique_ptr<FakeYard> socket(std::string path = {});
  // A yard at http://127.0.0.1:{port}{base}: every path lies under base + "/user".
  // The server stops (its connections end) before the answers it reads go.
  ~FakeYard();

  static std::unique_ptr<FakeYard> tcp(std::string base = {});
  // The same over TLS with the given certificate.
  static std::unique_ptr<FakeYard> tls(const std::string& cert_pem, const std::string& key_pem, std::string base = {});

  // Answers without a server of its own: another fake (an edge) hands it its requests,
  // with paths under base + "/user" as at an address.
  static std::unique_ptr<FakeYard> detached(std::string base = {});
  // Answers one request, for a server that hands it on (an edge's).
  void answer(const Request& r, Peer& peer);
  // The handler that answers a request, with the stream's feed or the call's answer set at
  // that moment. The yard's own server picks it as it records the request, so a test that
  // wakes on a recorded request and sets the next answer never changes this one's.
  Handler pick(const Request& r);

  FakeServer& server() { return *server_; }
  const std::string& base() const { return base_; }
  // "http://127.0.0.1:{port}{base}" or "https://...".
  std::string address(std::string_view host = "127.0.0.1") const;

  // The JSON text a call's envelope carries as its result (answered 200).
  void result(const std::string& kind, const std::string& json_text);
  // A whole envelope text for a call (answered 200).
  void envelope(const std::string& kind, const std::string& envelope_text);
  // A refusal in the envelope.
  void refuse(const std::string& kind, const std::string& code, const std::string& message);
  // A call answered by a handler of its own.
  void handle(const std::string& kind, Handler handler);
  // What a path other than a call answers (matched without the query), such as "/me".
  void route(const std::string& path, Handler handler);
  void blob(const std::string& hash, std::string bytes);
  // The feed of the next event stream opened after this call (a new one per opening).
  std::shared_ptr<Feed> next_stream();
  // Header lines every answer of a call carries, such as an edge's "X-Edge-Request".
  void extra_headers(std::string lines);

  std::vector<Request> requests() const { return server_->requests(); }
  // The bodies of the calls of one kind, in order.
  std::vector<std::string> bodies(const std::string& kind) const;

 private:
  explicit FakeYard(std::unique_ptr<FakeServer> server, std::string base);
  bool at_address() const { return !server_ || server_->transport() != FakeServer::Transport::Unix; }

  std::unique_ptr<FakeServer> server_;
  std::string base_;
  mutable std::mutex mutex_;
  std::map<std::string, Handler> calls_;
  std::map<std::string, Handler> routes_;
  std::map<std::string, std::string> blobs_;
  std::shared_ptr<Feed> feed_;
  std::string extra_;
};

}  // namespace support

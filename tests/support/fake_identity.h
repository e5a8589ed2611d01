// A fake identity server behind an edge: the native login flow under "/kratos", with
// accounts, flows that can be made to expire, and refusals with interface messages.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "support/fake_server.h"

namespace support {

class FakeIdentity {
 public:
  // The server stops (its connections end) before the answers it reads go.
  ~FakeIdentity();

  static std::unique_ptr<FakeIdentity> tcp(std::string base = {});
  static std::unique_ptr<FakeIdentity> tls(const std::string& cert_pem, const std::string& key_pem,
                                           std::string base = {});

  // Answers without a server of its own (an edge hands it its requests).
  static std::unique_ptr<FakeIdentity> detached(std::string base = {});
  void answer(const Request& r, Peer& peer);
  // Whether a session token was issued by a sign-in here.
  bool session(const std::string& token) const;

  FakeServer& server() { return *server_; }
  std::string address(std::string_view host = "127.0.0.1") const;

  // An account that signs in; `traits` is the JSON object of the identity's traits.
  void account(const std::string& email, const std::string& password, const std::string& traits);
  // The next `n` submissions find their flow expired (410).
  void expire(int n);
  // The body of a refused login (400); the default names invalid credentials.
  void refusal(std::string body);
  // What a successful login answers instead of the usual session (raw JSON text).
  void success_body(std::string body);
  int flows_opened() const;

 private:
  explicit FakeIdentity(std::unique_ptr<FakeServer> server, std::string base);

  std::unique_ptr<FakeServer> server_;
  std::string base_;
  mutable std::mutex mutex_;
  struct Account {
    std::string password;
    std::string traits;
  };
  std::map<std::string, Account> accounts_;
  std::set<std::string> flows_;
  std::set<std::string> sessions_;
  int expire_ = 0;
  int opened_ = 0;
  std::string refusal_;
  std::string success_;
};

}  // namespace support

// A fake edge in front of a hosted yard, on one origin as a real one: the identity
// server's login flow under "/kratos", the pairing endpoints "/user/pairing" and
// "/user/pair", and the yard's calls under "/user" for a paired device with a session.
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "support/fake_identity.h"
#include "support/fake_server.h"
#include "support/fake_yard.h"

namespace support {

class FakeEdge {
 public:
  // The server stops (its connections end) before the answers it reads go.
  ~FakeEdge();

  static std::unique_ptr<FakeEdge> tcp(std::string base = {});
  static std::unique_ptr<FakeEdge> tls(const std::string& cert_pem, const std::string& key_pem, std::string base = {});

  FakeServer& server() { return *server_; }
  FakeIdentity& identity() { return *identity_; }
  FakeYard& yard() { return *yard_; }
  std::string address(std::string_view host = "127.0.0.1") const;

  // The code the next pairing opened at this edge gives.
  void next_code(std::string code);
  // The device tokens the edge has handed out.
  std::set<std::string> tokens() const;

 private:
  FakeEdge(std::unique_ptr<FakeServer> server, std::string base);
  void answer(const Request& r, Peer& peer);

  std::unique_ptr<FakeServer> server_;
  std::string base_;
  std::unique_ptr<FakeIdentity> identity_;
  std::unique_ptr<FakeYard> yard_;
  mutable std::mutex mutex_;
  std::string next_code_ = "K7Q2M9XA";
  std::set<std::string> open_codes_;
  std::set<std::string> tokens_;
  int paired_ = 0;
};

}  // namespace support

#include "support/fake_edge.h"

#include "json/json.h"

namespace support {

FakeEdge::FakeEdge(std::unique_ptr<FakeServer> server, std::string base)
    : server_(std::move(server)),
      base_(base),
      identity_(FakeIdentity::detached(base)),
      yard_(FakeYard::detached(base)) {
  server_->fallback([this](const Request& r, Peer& peer) { answer(r, peer); });
}

std::unique_ptr<FakeEdge> FakeEdge::tcp(std::string base) {
  return std::unique_ptr<FakeEdge>(new FakeEdge(FakeServer::tcp(), std::move(base)));
}

std::unique_ptr<FakeEdge> FakeEdge::tls(const std::string& cert_pem, const std::string& key_pem, std::string base) {
  return std::unique_ptr<FakeEdge>(new FakeEdge(FakeServer::tls(cert_pem, key_pem), std::move(base)));
}

std::string FakeEdge::address(std::string_view host) const {
  std::string scheme = server_->transport() == FakeServer::Transport::Tls ? "https" : "http";
  return scheme + "://" + std::string(host) + ":" + std::to_string(server_->port()) + base_;
}

void FakeEdge::next_code(std::string code) {
  std::lock_guard<std::mutex> lock(mutex_);
  next_code_ = std::move(code);
}

std::set<std::string> FakeEdge::tokens() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tokens_;
}

void FakeEdge::answer(const Request& r, Peer& peer) {
  const std::string json_type = "Content-Type: application/json\r\nX-Edge-Request: edge-" +
                                std::to_string(server_->count()) + "\r\n";
  const std::string path = r.path();
  if (path.rfind(base_ + "/kratos/", 0) == 0) {
    identity_->answer(r, peer);
    return;
  }
  auto session = r.header("X-Edge-Token");
  const bool signed_in = session && identity_->session(*session);
  if (r.method == "POST" && path == base_ + "/user/pairing") {
    if (!signed_in) {
      peer.write(http(401, R"({"error":"edge: sign in first"})", json_type + "X-Edge-Refusal: session\r\n"));
      return;
    }
    auto body = json::parse(r.body);
    const json::Value* device = body ? body->find("device") : nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    open_codes_.insert(next_code_);
    peer.write(http(200, "{\"code\":\"" + next_code_ + "\",\"device\":" + json::write(device ? *device : json::Value("")) +
                             ",\"user\":\"ann\"}", json_type));
    return;
  }
  if (r.method == "POST" && path == base_ + "/user/pair") {
    auto body = json::parse(r.body);
    const json::Value* code = body ? body->find("code") : nullptr;
    if (session && !signed_in) {
      peer.write(http(401, "", json_type + "X-Edge-Refusal: session\r\n"));
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (code == nullptr || !code->is_string() || code->as_string().empty()) {
      peer.write(http(400, "", json_type));
    } else if (!open_codes_.erase(code->as_string())) {
      peer.write(http(open_codes_.empty() ? 404 : 403, "", json_type));
    } else {
      std::string token = "device-" + std::to_string(++paired_);
      tokens_.insert(token);
      peer.write(http(200, "{\"token\":\"" + token + "\",\"device\":\"laptop\",\"user\":\"ann\",\"yard\":\"north\"}",
                      json_type));
    }
    return;
  }
  // The yard's own paths: a known device, with a live session.
  auto auth = r.header("Authorization");
  bool let_in = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    let_in = auth && auth->rfind("Bearer ", 0) == 0 && tokens_.count(auth->substr(7)) > 0;
  }
  if (!signed_in) {
    peer.write(http(401, "", json_type + "X-Edge-Refusal: session\r\n"));
  } else if (!let_in) {
    peer.write(http(401, "", json_type + "WWW-Authenticate: Bearer realm=\"yard\"\r\n"));
  } else {
    yard_->answer(r, peer);
  }
}

FakeEdge::~FakeEdge() {
  if (server_) server_->stop();
}

}  // namespace support

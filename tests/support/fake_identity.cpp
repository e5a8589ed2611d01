#include "support/fake_identity.h"

#include "json/json.h"

namespace support {

FakeIdentity::FakeIdentity(std::unique_ptr<FakeServer> server, std::string base)
    : server_(std::move(server)), base_(std::move(base)) {
  refusal_ = R"({"ui":{"messages":[{"id":4000006,"text":"The provided credentials are invalid, check for spelling mistakes in your password or username, email address, or phone number.","type":"error"}],"nodes":[]}})";
  if (server_) server_->fallback([this](const Request& r, Peer& peer) { answer(r, peer); });
}

std::unique_ptr<FakeIdentity> FakeIdentity::detached(std::string base) {
  return std::unique_ptr<FakeIdentity>(new FakeIdentity(nullptr, std::move(base)));
}

bool FakeIdentity::session(const std::string& token) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sessions_.count(token) > 0;
}

std::unique_ptr<FakeIdentity> FakeIdentity::tcp(std::string base) {
  return std::unique_ptr<FakeIdentity>(new FakeIdentity(FakeServer::tcp(), std::move(base)));
}

std::unique_ptr<FakeIdentity> FakeIdentity::tls(const std::string& cert_pem, const std::string& key_pem,
                                                std::string base) {
  return std::unique_ptr<FakeIdentity>(new FakeIdentity(FakeServer::tls(cert_pem, key_pem), std::move(base)));
}

std::string FakeIdentity::address(std::string_view host) const {
  std::string scheme = server_->transport() == FakeServer::Transport::Tls ? "https" : "http";
  return scheme + "://" + std::string(host) + ":" + std::to_string(server_->port()) + base_;
}

void FakeIdentity::account(const std::string& email, const std::string& password, const std::string& traits) {
  std::lock_guard<std::mutex> lock(mutex_);
  accounts_[email] = Account{password, traits};
}

void FakeIdentity::expire(int n) {
  std::lock_guard<std::mutex> lock(mutex_);
  expire_ = n;
}

void FakeIdentity::refusal(std::string body) {
  std::lock_guard<std::mutex> lock(mutex_);
  refusal_ = std::move(body);
}

void FakeIdentity::success_body(std::string body) {
  std::lock_guard<std::mutex> lock(mutex_);
  success_ = std::move(body);
}

int FakeIdentity::flows_opened() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return opened_;
}

void FakeIdentity::answer(const Request& r, Peer& peer) {
  const std::string json_type = "Content-Type: application/json\r\n";
  std::unique_lock<std::mutex> lock(mutex_);
  if (r.method == "GET" && r.target == base_ + "/kratos/self-service/login/api") {
    std::string id = "flow-" + std::to_string(++opened_);
    flows_.insert(id);
    lock.unlock();
    peer.write(http(200, R"({"id":")" + id + R"(","type":"api","ui":{"method":"POST","nodes":[]}})", json_type));
    return;
  }
  const std::string submit = base_ + "/kratos/self-service/login?flow=";
  if (r.method == "POST" && r.target.rfind(submit, 0) == 0) {
    std::string flow = r.target.substr(submit.size());
    if (!flows_.count(flow)) {
      lock.unlock();
      peer.write(http(404, R"({"error":{"code":404,"message":"no such flow"}})", json_type));
      return;
    }
    flows_.erase(flow);
    if (expire_ > 0) {
      --expire_;
      lock.unlock();
      peer.write(http(410, R"({"error":{"id":"self_service_flow_expired","code":410}})", json_type));
      return;
    }
    auto body = json::parse(r.body);
    std::string email, password;
    if (body && body->is_object()) {
      if (const auto* v = body->find("identifier"); v && v->is_string()) email = v->as_string();
      if (const auto* v = body->find("password"); v && v->is_string()) password = v->as_string();
    }
    auto it = accounts_.find(email);
    if (it == accounts_.end() || it->second.password != password) {
      std::string refusal = refusal_;
      lock.unlock();
      peer.write(http(400, refusal, json_type));
      return;
    }
    sessions_.insert("st-" + std::to_string(opened_));
    std::string answer = success_.empty() ? R"({"session_token":"st-)" + std::to_string(opened_) +
                                                R"(","session":{"active":true,"identity":{"traits":)" +
                                                it->second.traits + "}}}"
                                          : success_;
    lock.unlock();
    peer.write(http(200, answer, json_type));
    return;
  }
  lock.unlock();
  peer.write(http(404, "", {}, "Not Found"));
}

FakeIdentity::~FakeIdentity() {
  if (server_) server_->stop();
}

}  // namespace support

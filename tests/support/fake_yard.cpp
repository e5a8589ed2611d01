#include "support/fake_yard.h"

namespace support {

FakeYard::FakeYard(std::unique_ptr<FakeServer> server, std::string base)
    : server_(std::move(server)), base_(std::move(base)) {
  if (server_) server_->route([this](const Request& r) { return pick(r); });
}

std::unique_ptr<FakeYard> FakeYard::detached(std::string base) {
  return std::unique_ptr<FakeYard>(new FakeYard(nullptr, std::move(base)));
}

std::unique_ptr<FakeYard> FakeYard::socket(std::string path) {
  return std::unique_ptr<FakeYard>(new FakeYard(FakeServer::unix_socket(std::move(path)), ""));
}

std::unique_ptr<FakeYard> FakeYard::tcp(std::string base) {
  return std::unique_ptr<FakeYard>(new FakeYard(FakeServer::tcp(), std::move(base)));
}

std::unique_ptr<FakeYard> FakeYard::tls(const std::string& cert_pem, const std::string& key_pem, std::string base) {
  return std::unique_ptr<FakeYard>(new FakeYard(FakeServer::tls(cert_pem, key_pem), std::move(base)));
}

std::string FakeYard::address(std::string_view host) const {
  std::string scheme = server_->transport() == FakeServer::Transport::Tls ? "https" : "http";
  return scheme + "://" + std::string(host) + ":" + std::to_string(server_->port()) + base_;
}

void FakeYard::envelope(const std::string& kind, const std::string& envelope_text) {
  handle(kind, [this, envelope_text](const Request&, Peer& peer) {
    std::string extra;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      extra = extra_;
    }
    peer.write(http(200, envelope_text, "Content-Type: application/json\r\n" + extra));
  });
}

void FakeYard::result(const std::string& kind, const std::string& json_text) {
  envelope(kind, "{\"result\":" + json_text + "}");
}

void FakeYard::refuse(const std::string& kind, const std::string& code, const std::string& message) {
  envelope(kind, "{\"error\":{\"code\":\"" + code + "\",\"message\":\"" + message + "\"}}");
}

void FakeYard::handle(const std::string& kind, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_[kind] = std::move(handler);
}

void FakeYard::route(const std::string& path, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(handler);
}

void FakeYard::blob(const std::string& hash, std::string bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  blobs_[hash] = std::move(bytes);
}

std::shared_ptr<Feed> FakeYard::next_stream() {
  std::lock_guard<std::mutex> lock(mutex_);
  feed_ = std::make_shared<Feed>();
  return feed_;
}

void FakeYard::extra_headers(std::string lines) {
  std::lock_guard<std::mutex> lock(mutex_);
  extra_ = std::move(lines);
}

std::vector<std::string> FakeYard::bodies(const std::string& kind) const {
  std::vector<std::string> out;
  const std::string path = (at_address() ? base_ + "/user" : "") + "/call/" + kind;
  for (const auto& r : server_->requests()) {
    if (r.path() == path) out.push_back(r.body);
  }
  return out;
}

void FakeYard::answer(const Request& r, Peer& peer) { pick(r)(r, peer); }

Handler FakeYard::pick(const Request& r) {
  std::string path = r.path();
  if (at_address()) {
    const std::string prefix = base_ + "/user";
    if (path.compare(0, prefix.size(), prefix) != 0) {
      return support::answer(http(404, "{\"error\":\"edge: no such path\"}", {}, "Not Found"));
    }
    path = path.substr(prefix.size());
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (path.rfind("/call/", 0) == 0) {
    auto it = calls_.find(path.substr(6));
    if (it != calls_.end()) return it->second;
    return support::answer(
        http(200, "{\"error\":{\"code\":\"error\",\"message\":\"no such method: " + path.substr(6) + "\"}}"));
  }
  if (auto it = routes_.find(path); it != routes_.end()) return it->second;
  if (path == "/events") {
    auto feed = feed_ ? std::move(feed_) : std::make_shared<Feed>();
    feed_.reset();
    return stream_from(std::move(feed));
  }
  if (path.rfind("/blobs/", 0) == 0) {
    if (auto it = blobs_.find(path.substr(7)); it != blobs_.end()) {
      return support::answer(http(200, it->second, "Content-Type: application/octet-stream\r\n"));
    }
  }
  return support::answer(http(404, "", {}, "Not Found"));
}

FakeYard::~FakeYard() {
  if (server_) server_->stop();
}

}  // namespace support

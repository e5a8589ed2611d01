#include "support/sample_server.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace support {

namespace {

std::string field_text(const json::Value& body, std::string_view key) {
  const json::Value* v = body.find(key);
  return v && v->is_string() ? v->as_string() : std::string();
}

std::uint64_t field_number(const json::Value& body, std::string_view key) {
  const json::Value* v = body.find(key);
  return v && v->kind() == json::Kind::Unsigned ? v->as_unsigned() : 0;
}

std::string result(const json::Value& v) { return "{\"result\":" + json::write(v) + "}"; }

Handler fixed(std::string envelope_text) {
  return [text = std::move(envelope_text)](const Request&, Peer& peer) {
    peer.write(http(200, text, "Content-Type: application/json\r\n"));
  };
}

Handler refusal(std::string code, std::string message) {
  return fixed("{\"error\":{\"code\":" + json::quote(code) + ",\"message\":" + json::quote(message) + "}}");
}

}  // namespace

SampleServer::SampleServer(SampleYard sample, std::string path)
    : sample_(std::move(sample)), yard_(FakeYard::socket(std::move(path))) {
  for (const auto& e : sample_.events) lines_.push_back(json::write(e));
  made_ = lines_.size();
  for (const auto& [kind, value] : sample_.results) yard_->handle(kind, fixed(result(value)));
  yard_->handle("UserAsks", fixed(result(sample_.asks)));
  yard_->handle("UserInbox", fixed(result(sample_.inbox)));
  yard_->handle("UserNotifications", fixed(result(sample_.notifications)));
  yard_->handle("DevicePairState", refusal("not-found", "no pairing is open"));
  yard_->handle("Head", [this](const Request&, Peer& peer) {
    peer.write(http(200, "{\"result\":" + std::to_string(head()) + "}"));
  });
  yard_->handle("GetUser", [this](const Request& r, Peer& peer) {
    auto body = json::parse(r.body);
    std::string name = body ? field_text(*body, "name") : "";
    auto it = sample_.users.find(name);
    if (it == sample_.users.end()) {
      peer.write(http(200, R"({"error":{"code":"not-found","message":"no such user"}})"));
    } else {
      peer.write(http(200, result(it->second)));
    }
  });
  yard_->handle("Bead", [this](const Request& r, Peer& peer) {
    auto body = json::parse(r.body);
    auto it = sample_.beads.find(body ? field_text(*body, "bead") : "");
    if (it == sample_.beads.end()) {
      peer.write(http(200, R"({"error":{"code":"not-found","message":"no such bead"}})"));
    } else {
      peer.write(http(200, result(it->second)));
    }
  });
  yard_->handle("Conversation", [this](const Request& r, Peer& peer) { conversation(r, peer); });
  for (const char* kind : {"AnswerAsk", "DeclineAsk", "DeferAsk", "AddNote", "React", "Mail", "AckUserInbox",
                           "AckUserNotifications", "DevicePairClose"}) {
    yard_->handle(kind, fixed(R"({"result":null})"));
  }
  yard_->handle("ApproveAsk", fixed(R"({"result":{"argv":["depot","migrate","--apply"],"result":"applied"}})"));
  yard_->handle("PutBlob", fixed(R"({"result":{"hash":"00ff00ff","type":"image/png","bytes":70,"name":"drop.png"}})"));
  yard_->handle("DevicePairOpen",
                fixed(R"({"result":{"user":"bo","device":"phone","code":"K7Q2M9XA","expires":"2026-12-31T23:59:00Z","qr":"shuntr-pair:K7Q2M9XA"}})"));
  for (const auto& [hash, bytes] : sample_.blobs) yard_->blob(hash, bytes);
  yard_->route("/events", [this](const Request& r, Peer& peer) { stream(r, peer); });
}

SampleServer::~SampleServer() {
  // The connections end before the state they read goes.
  added_.notify_all();
  yard_->server().stop();
}

std::uint64_t SampleServer::head() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_.size();
}

void SampleServer::add_event() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::uint64_t seq = lines_.size() + 1;
    lines_.push_back(json::write(live_event(seq, made_++)));
  }
  added_.notify_all();
}

void SampleServer::cut_streams() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++cuts_;
  }
  added_.notify_all();
}

void SampleServer::conversation(const Request& r, Peer& peer) {
  auto body = json::parse(r.body);
  if (!body) {
    peer.write(http(200, R"({"error":{"code":"error","message":"no body"}})"));
    return;
  }
  std::string a = field_text(*body, "a");
  std::string b = field_text(*body, "b");
  std::string other = a == sample_.operator_name ? b : a;
  auto it = sample_.conversations.find(other);
  json::Value letters(json::Array{});
  bool more = false;
  if (it != sample_.conversations.end()) {
    const auto& all = it->second.as_array();
    std::uint64_t after = field_number(*body, "after");
    std::uint64_t before = field_number(*body, "before");
    std::uint64_t limit = field_number(*body, "limit");
    std::vector<json::Value> kept;
    for (const auto& l : all) {
      std::uint64_t seq = l.find("seq")->as_unsigned();
      if (seq > after && (before == 0 || seq < before)) kept.push_back(l);
    }
    if (limit > 0 && kept.size() > limit) {
      more = true;
      kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(limit));
    }
    for (auto& l : kept) letters.push(std::move(l));
  }
  peer.write(http(200, "{\"result\":" + json::write(letters) + ",\"more\":" + (more ? "true" : "false") + "}"));
}

void SampleServer::stream(const Request& r, Peer& peer) {
  std::uint64_t after = 0;
  auto q = r.target.find("after=");
  if (q != std::string::npos) after = std::strtoull(r.target.c_str() + q + 6, nullptr, 10);
  if (!peer.write("HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
  std::uint64_t sent = after;
  std::uint64_t cut = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cut = cuts_;
  }
  while (!peer.stopping()) {
    std::vector<std::string> fresh;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      added_.wait_for(lock, std::chrono::milliseconds(200),
                      [&] { return lines_.size() > sent || peer.stopping() || cuts_ != cut; });
      if (cuts_ != cut) return;
      for (; sent < lines_.size(); ++sent) fresh.push_back(lines_[sent]);
    }
    for (const auto& line : fresh) {
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", line.size() + 1);
      if (!peer.write(std::string(size) + line + "\n\r\n")) return;
    }
    // A client that went away is noticed at the next write; so is one that closed now.
    if (fresh.empty() && peer.hold_for(std::chrono::milliseconds(0))) return;
  }
}

}  // namespace support

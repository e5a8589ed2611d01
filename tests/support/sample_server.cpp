#include "support/sample_server.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>

#include "support/fields.h"

namespace support {

namespace {

void answer_with(Peer& peer, const Answer& a) {
  std::string text;
  if (a) {
    text = "{\"result\":" + json::write(*a) + "}";
  } else {
    text = "{\"error\":{\"code\":" + json::quote(a.error().code) + ",\"message\":" + json::quote(a.error().message) + "}}";
  }
  peer.write(http(200, text, "Content-Type: application/json\r\n"));
}

// Standard Base64 with padding; none for any other text.
std::optional<std::string> unbase64(const std::string& text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  std::size_t pad = 0;
  if (!text.empty() && text.back() == '=') ++pad;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++pad;
  out.resize(static_cast<std::size_t>(n) - pad);
  return out;
}

Answer missing(const char* what, const std::string& name) { return refused("not-found", std::string("no such ") + what + ": " + name); }

}  // namespace

SampleServer::SampleServer(SampleYard sample, std::string path, LiveSample::Options options)
    : yard_(FakeYard::socket(std::move(path))), live_(std::move(sample), std::move(options)) {
  for (const char* kind : {"Settings", "Crew", "Users", "Teammates", "Peers", "SourceGrants", "Arrivals", "Flows",
                           "TelemetryShow", "SessionScreen"}) {
    if (live_.result(kind) == nullptr) continue;
    read(kind, [kind = std::string(kind)](LiveSample& s, const json::Value&) -> Answer {
      const json::Value* v = s.result(kind);
      return v ? *v : json::Value(nullptr);
    });
  }
  read("UserAsks", [](LiveSample& s, const json::Value&) -> Answer { return s.asks(); });
  read("UserInbox", [](LiveSample& s, const json::Value& body) -> Answer { return s.inbox(number_of(body, "limit")); });
  read("UserNotifications", [](LiveSample& s, const json::Value&) -> Answer { return s.notifications(); });
  read("Head", [](LiveSample& s, const json::Value&) -> Answer { return json::Value(s.head()); });
  read("GetUser", [](LiveSample& s, const json::Value& body) -> Answer {
    const json::Value* u = s.user(text_of(body, "name"));
    return u ? Answer(*u) : missing("user", text_of(body, "name"));
  });
  read("Bead", [](LiveSample& s, const json::Value& body) -> Answer {
    const json::Value* b = s.bead(text_of(body, "bead"));
    return b ? Answer(*b) : missing("bead", text_of(body, "bead"));
  });
  // The letters between two parties, one of them the operator.
  yard_->handle("Conversation", [this](const Request& r, Peer& peer) {
    auto body = json::parse(r.body);
    if (!body) return answer_with(peer, refused("bad-request", "the call's body is not JSON"));
    std::string text;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const std::string a = text_of(*body, "a");
      const std::string other = a == live_.operator_name() ? text_of(*body, "b") : a;
      bool more = false;
      json::Value letters = live_.conversation(other, number_of(*body, "after"), number_of(*body, "before"),
                                               number_of(*body, "limit"), more);
      text = "{\"result\":" + json::write(letters) + ",\"more\":" + (more ? "true" : "false") + "}";
    }
    peer.write(http(200, text, "Content-Type: application/json\r\n"));
  });
  for (const char* kind : {"AnswerAsk", "ApproveAsk", "DeclineAsk", "DeferAsk", "GiveSecret", "ApproveSetup", "AddNote",
                           "React", "Mail", "AckUserInbox", "AckUserNotifications"}) {
    act(kind);
  }
  yard_->handle("PutBlob", [this](const Request& r, Peer& peer) { put_blob(r, peer); });
  yard_->handle("DevicePairState", [](const Request&, Peer& peer) {
    answer_with(peer, refused("not-found", "no pairing is open"));
  });
  yard_->handle("DevicePairClose", [](const Request&, Peer& peer) { answer_with(peer, json::Value(nullptr)); });
  yard_->result("DevicePairOpen",
                R"({"user":"bo","device":"phone","code":"K7Q2M9XA","expires":"2026-12-31T23:59:00Z","qr":"shuntr-pair:K7Q2M9XA"})");
  for (const auto& [hash, bytes] : live_.blobs()) yard_->blob(hash, bytes);
  yard_->route("/events", [this](const Request& r, Peer& peer) { stream(r, peer); });
}

SampleServer::~SampleServer() {
  // The connections end before the state they read goes.
  added_.notify_all();
  yard_->server().stop();
}

void SampleServer::read(const std::string& kind, std::function<Answer(LiveSample&, const json::Value&)> answer) {
  yard_->handle(kind, [this, answer = std::move(answer)](const Request& r, Peer& peer) {
    auto body = json::parse(r.body.empty() ? "{}" : r.body);
    if (!body) return answer_with(peer, refused("bad-request", "the call's body is not JSON"));
    std::unique_lock<std::mutex> lock(mutex_);
    Answer a = answer(live_, *body);
    lock.unlock();
    answer_with(peer, a);
  });
}

void SampleServer::act(const std::string& kind) {
  yard_->handle(kind, [this, kind](const Request& r, Peer& peer) {
    auto body = json::parse(r.body);
    if (!body) return answer_with(peer, refused("bad-request", "the call's body is not JSON"));
    std::unique_lock<std::mutex> lock(mutex_);
    Answer a = live_.act(kind, *body);
    lock.unlock();
    added_.notify_all();
    answer_with(peer, a);
  });
}

void SampleServer::put_blob(const Request& r, Peer& peer) {
  auto body = json::parse(r.body);
  if (!body) return answer_with(peer, refused("bad-request", "the call's body is not JSON"));
  auto bytes = unbase64(text_of(*body, "data"));
  if (!bytes) return answer_with(peer, refused("bad-request", "the file's data is not Base64"));
  json::Value ref;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ref = live_.store(*bytes);
  }
  yard_->blob(text_of(ref, "hash"), std::move(*bytes));
  answer_with(peer, ref);
}

std::uint64_t SampleServer::head() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return live_.head();
}

LiveSample::Counts SampleServer::counts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return live_.counts();
}

void SampleServer::add_event() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    live_.add_event();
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

void SampleServer::stream(const Request& r, Peer& peer) {
  std::uint64_t after = 0;
  auto q = r.target.find("after=");
  if (q != std::string::npos) after = std::strtoull(r.target.c_str() + q + 6, nullptr, 10);
  if (!peer.write("HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
  std::size_t sent = 0;  // the lines looked at so far
  std::uint64_t cut = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cut = cuts_;
  }
  while (!peer.stopping()) {
    std::vector<std::string> fresh;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      const auto& lines = live_.lines();
      added_.wait_for(lock, std::chrono::milliseconds(200),
                      [&] { return lines.size() > sent || peer.stopping() || cuts_ != cut; });
      if (cuts_ != cut) return;
      for (; sent < lines.size(); ++sent) {
        if (lines[sent].seq > after) fresh.push_back(lines[sent].text);
      }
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

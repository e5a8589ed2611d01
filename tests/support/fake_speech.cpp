#include "support/fake_speech.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include "json/json.h"

namespace support {

namespace {

std::string encode(const unsigned char* bytes, std::size_t n) {
  std::string out((n + 2) / 3 * 4 + 1, '\0');
  int k = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(n));
  out.resize(static_cast<std::size_t>(k));
  return out;
}

std::string type_of(std::string_view text) {
  auto v = json::parse(text);
  if (!v) return {};
  const json::Value* t = v->find("type");
  return t && t->is_string() ? t->as_string() : std::string();
}

}  // namespace

std::string ws_head(std::uint8_t first_byte, std::uint64_t length) {
  std::string out(1, static_cast<char>(first_byte));
  if (length <= 125) {
    out += static_cast<char>(length);
  } else if (length <= 65535) {
    out += static_cast<char>(126);
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(length & 0xff);
  } else {
    out += static_cast<char>(127);
    for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((length >> shift) & 0xff);
  }
  return out;
}

std::string ws_frame(std::uint8_t opcode, std::string_view payload, bool final) {
  return ws_head(static_cast<std::uint8_t>((final ? 0x80 : 0) | opcode), payload.size()) + std::string(payload);
}

std::string ws_accept(std::string_view key) {
  std::string joined = std::string(key) + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest);
  return encode(digest, sizeof digest);
}

std::string ws_switching(std::string_view key, std::string_view extra_headers) {
  return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
         ws_accept(key) + "\r\n" + std::string(extra_headers) + "\r\n";
}

FakeSpeech::FakeSpeech(const Pki& pki) {
  auto keys = pki.leaf({"localhost"}, {"127.0.0.1"});
  server_ = FakeServer::tls(keys.cert_pem, keys.key_pem);
  server_->fallback([this](const Request& r, Peer& peer) { serve(r, peer); });
}

FakeSpeech::~FakeSpeech() {
  {
    std::lock_guard lock(mutex_);
    hang_up_ = true;
  }
  server_->stop();
}

std::string FakeSpeech::address() const {
  return "wss://localhost:" + std::to_string(server_->port()) + "/v1/live/sessions";
}

bool FakeSpeech::keys_ok() const {
  std::lock_guard lock(mutex_);
  return keys_ok_;
}

void FakeSpeech::refuse(int status, std::string body) {
  std::lock_guard lock(mutex_);
  refuse_status_ = status;
  refuse_body_ = std::move(body);
}

void FakeSpeech::answer_with(std::function<std::string(const std::string& key)> head) {
  std::lock_guard lock(mutex_);
  head_ = std::move(head);
}

void FakeSpeech::after_head(std::string bytes) {
  std::lock_guard lock(mutex_);
  after_ = std::move(bytes);
}

void FakeSpeech::send(std::string bytes) {
  std::lock_guard lock(mutex_);
  outgoing_.push_back(std::move(bytes));
}

void FakeSpeech::on(std::string type, std::vector<std::string> events) {
  std::lock_guard lock(mutex_);
  replies_[std::move(type)] = std::move(events);
}

void FakeSpeech::hang_up() {
  std::lock_guard lock(mutex_);
  hang_up_ = true;
}

std::vector<WsFrame> FakeSpeech::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::vector<std::string> FakeSpeech::texts() const {
  std::vector<std::string> out;
  for (const auto& f : received()) {
    if (f.opcode == 1) out.push_back(f.payload);
  }
  return out;
}

std::vector<std::string> FakeSpeech::texts_of(std::string_view type) const {
  std::vector<std::string> out;
  for (auto& t : texts()) {
    if (type_of(t) == type) out.push_back(std::move(t));
  }
  return out;
}

bool FakeSpeech::wait_received(std::size_t n, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return received_.size() >= n; });
}

bool FakeSpeech::wait_text(std::string_view type, std::size_t n, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] {
    std::size_t seen = 0;
    for (const auto& f : received_) seen += f.opcode == 1 && type_of(f.payload) == type;
    return seen >= n;
  });
}

bool FakeSpeech::wait_gone(std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return gone_ > 0; });
}

void FakeSpeech::serve(const Request& r, Peer& peer) {
  std::string key = r.header("Sec-WebSocket-Key").value_or("");
  std::string head;
  {
    std::lock_guard lock(mutex_);
    unsigned char raw[32];
    int n = EVP_DecodeBlock(raw, reinterpret_cast<const unsigned char*>(key.data()), static_cast<int>(key.size()));
    keys_ok_ = keys_ok_ && key.size() == 24 && key.ends_with("==") && n == 18;
    if (refuse_status_ != 0) {
      head = http(refuse_status_, refuse_body_, {}, "Unauthorized");
    } else {
      head = (head_ ? head_(key) : ws_switching(key)) + after_;
    }
  }
  std::string in;
  // A refusal, or a head cut short, is written and the connection ended.
  bool whole = head.find("\r\n\r\n") != std::string::npos && !head.starts_with("HTTP/1.1 4");
  if (peer.write(head) && whole) {
    char buf[16384];
    for (;;) {
      std::deque<std::string> out;
      {
        std::lock_guard lock(mutex_);
        if (hang_up_) break;
        out.swap(outgoing_);
      }
      bool written = true;
      for (const auto& bytes : out) written = written && peer.write(bytes);
      if (!written || peer.stopping()) break;
      long n = peer.read(buf, sizeof buf, std::chrono::milliseconds(2));
      if (n < 0) break;
      in.append(buf, static_cast<std::size_t>(n));
      take(in, peer);
    }
  }
  std::lock_guard lock(mutex_);
  ++gone_;
  changed_.notify_all();
}

void FakeSpeech::take(std::string& in, Peer& peer) {
  for (;;) {
    if (in.size() < 2) return;
    auto* p = reinterpret_cast<const unsigned char*>(in.data());
    std::uint64_t length = p[1] & 0x7f;
    std::size_t head = 2;
    if (length == 126) {
      if (in.size() < 4) return;
      length = (std::uint64_t{p[2]} << 8) | p[3];
      head = 4;
    } else if (length == 127) {
      if (in.size() < 10) return;
      length = 0;
      for (int i = 0; i < 8; ++i) length = (length << 8) | p[2 + i];
      head = 10;
    }
    bool masked = (p[1] & 0x80) != 0;
    if (masked) head += 4;
    if (in.size() < head + length) return;
    WsFrame f;
    f.final = (p[0] & 0x80) != 0;
    f.opcode = p[0] & 0x0f;
    f.masked = masked;
    f.payload = in.substr(head, static_cast<std::size_t>(length));
    if (masked) {
      for (std::size_t i = 0; i < f.payload.size(); ++i) f.payload[i] = static_cast<char>(f.payload[i] ^ p[head - 4 + i % 4]);
    }
    in.erase(0, head + static_cast<std::size_t>(length));
    std::vector<std::string> replies;
    {
      std::lock_guard lock(mutex_);
      if (f.opcode == 1) {
        auto it = replies_.find(type_of(f.payload));
        if (it != replies_.end()) replies = it->second;
      }
      received_.push_back(std::move(f));
    }
    changed_.notify_all();
    for (const auto& r : replies) peer.write(ws_frame(1, r));
  }
}

}  // namespace support

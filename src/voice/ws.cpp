#include "voice/ws.h"

#include <algorithm>
#include <cstring>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include "api/quoted.h"
#include "api/wire.h"
#include "util/utf8.h"
#include "voice/words.h"

namespace voice {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

WsError random_failed() {
  return WsError::io(api::IoError{api::IoError::Kind::Other, "the system's secure random source failed"});
}

// The headers of an answer: the status line, then names (trimmed) and values (trimmed).
struct Head {
  std::string status;
  std::vector<Header> fields;
  const std::string* find(std::string_view name) const {
    const std::string* found = nullptr;
    for (const auto& [k, v] : fields) {
      if (api::wire::equal_nocase(k, name)) found = &v;
    }
    return found;
  }
};

Head read_head(std::string_view text) {
  Head head;
  std::size_t line_end = text.find("\r\n");
  head.status = std::string(text.substr(0, line_end));
  std::size_t pos = line_end == std::string_view::npos ? text.size() : line_end + 2;
  while (pos < text.size()) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 2;
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    head.fields.emplace_back(std::string(util::utf8::trim(line.substr(0, colon))),
                             std::string(util::utf8::trim(line.substr(colon + 1))));
  }
  return head;
}

// The second white-space-separated word.
std::string_view second_word(std::string_view line) {
  auto skip = [&](bool space) {
    while (!line.empty() && api::wire::is_space(line.front()) == space) line.remove_prefix(1);
  };
  skip(true);
  skip(false);
  skip(true);
  std::string_view rest = line;
  skip(false);
  return rest.substr(0, rest.size() - line.size());
}

bool names_upgrade(std::string_view connection) {
  while (!connection.empty()) {
    std::size_t comma = connection.find(',');
    if (api::wire::lower(api::wire::trim_ascii(connection.substr(0, comma))) == "upgrade") return true;
    if (comma == std::string_view::npos) break;
    connection.remove_prefix(comma + 1);
  }
  return false;
}

std::optional<WsError> check_headers(const std::vector<Header>& headers) {
  for (const auto& [name, value] : headers) {
    bool bad = name.find_first_of(":\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos;
    if (bad) return WsError::protocol("header " + api::quoted(name) + " cannot be sent as written");
  }
  return std::nullopt;
}

std::optional<WsError> check_accept(const Head& head, std::string_view key) {
  const std::string* upgrade = head.find("upgrade");
  const std::string* connection = head.find("connection");
  if (!upgrade || !api::wire::equal_nocase(*upgrade, "websocket") || !connection || !names_upgrade(*connection)) {
    return WsError::protocol("the answer is 101 but names no websocket upgrade");
  }
  const std::string* accept = head.find("sec-websocket-accept");
  if (!accept || *accept != ws_accept_key(key)) {
    return WsError::protocol("the Sec-WebSocket-Accept key is not the one asked for");
  }
  if (head.find("sec-websocket-extensions")) {
    return WsError::protocol("the server chose an extension that was not offered");
  }
  return std::nullopt;
}

std::uint64_t big_endian(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

bool is_control(std::uint8_t opcode) { return opcode >= 8; }

}  // namespace

bool secure_random(unsigned char* bytes, std::size_t size) {
  return RAND_bytes(bytes, static_cast<int>(size)) == 1;
}

std::string base64(std::string_view bytes) {
  std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

util::Result<std::size_t> unbase64_into(std::string_view text, unsigned char* out) {
  if (text.size() % 4 != 0) return util::err("its length is no multiple of four");
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  if (std::memchr(text.data(), '=', text.size() - padding) != nullptr) return util::err("padding inside the text");
  int n = EVP_DecodeBlock(out, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return util::err("a character outside the alphabet");
  return static_cast<std::size_t>(n) - padding;
}

util::Result<std::string> unbase64(std::string_view text) {
  std::string out(text.size() / 4 * 3, '\0');
  auto n = unbase64_into(text, reinterpret_cast<unsigned char*>(out.data()));
  if (!n) return util::err(std::move(n).error());
  out.resize(*n);
  return out;
}

std::string ws_accept_key(std::string_view key) {
  std::string joined = std::string(key) + std::string(GUID);
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest);
  return base64(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

util::Result<WsConn, WsError> WsConn::upgrade(WsStream stream, const WsAddress& address,
                                              const std::vector<Header>& headers, const WsLimits& limits,
                                              Random random) {
  unsigned char nonce[16];
  if (!random(nonce, sizeof nonce)) return util::err(random_failed());
  std::string key = base64(std::string_view(reinterpret_cast<const char*>(nonce), sizeof nonce));
  std::uint16_t default_port = address.secure ? 443 : 80;
  std::string host = address.port == default_port ? address.host : address.host + ":" + std::to_string(address.port);
  if (auto bad = check_headers(headers)) return util::err(*bad);

  std::string request = "GET " + address.path + " HTTP/1.1\r\nHost: " + host +
                        "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key +
                        "\r\nSec-WebSocket-Version: 13\r\n";
  for (const auto& [name, value] : headers) request += name + ": " + value + "\r\n";
  request += "\r\n";
  if (auto w = stream.write_all(request); !w) return util::err(WsError::io(w.error()));
  if (auto f = stream.flush(); !f) return util::err(WsError::io(f.error()));

  WsConn conn(std::move(stream), random);
  std::string& buffer = conn.buffer_;
  const auto due = Clock::now() + limits.answer;
  std::size_t end;
  while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
    if (buffer.size() > WS_HEAD_LIMIT) return util::err(WsError::protocol("the server's headers are over 16 KiB"));
    std::size_t old = buffer.size();
    buffer.resize(old + WS_HEAD_READ);
    auto n = conn.stream_.read(buffer.data() + old, WS_HEAD_READ, due);
    if (!n) return util::err(WsError::io(n.error()));
    buffer.resize(old + *n);
    if (*n == 0) return util::err(WsError::protocol("the server closed before it answered the upgrade"));
  }
  Head head = read_head(util::utf8::lossy(std::string_view(buffer).substr(0, end + 2)));
  conn.taken_ = end + 4;
  if (second_word(head.status) != "101") {
    std::string body = buffer.substr(conn.taken_);
    conn.read_refusal_body(body, limits.refusal);
    std::string said = std::string(util::utf8::trim(redact(util::utf8::lossy(body))));
    return util::err(WsError{WsError::Refused{head.status + " " + said}});
  }
  if (auto bad = check_accept(head, key)) return util::err(*bad);
  return conn;
}

void WsConn::read_refusal_body(std::string& body, std::chrono::milliseconds limit) {
  if (!stream_.set_read_timeout(limit)) return;
  // A peer that trickles its body cannot stretch the wait past the limit.
  const auto due = Clock::now() + limit;
  char piece[1024];
  while (body.size() < WS_REFUSAL_BODY) {
    auto n = stream_.read(piece, sizeof piece, due);
    if (!n || *n == 0) return;
    body.append(piece, *n);
  }
}

util::Status<WsError> WsConn::send_text(std::string_view text) { return write_frame(true, Opcode::Text, text); }

util::Status<WsError> WsConn::write_frame(bool final, Opcode opcode, std::string_view payload) {
  unsigned char mask[4];
  if (!random_(mask, sizeof mask)) return util::err(random_failed());
  std::string frame;
  frame.reserve(payload.size() + 14);
  frame += static_cast<char>((final ? 0x80 : 0) | static_cast<std::uint8_t>(opcode));
  std::uint64_t n = payload.size();
  if (n <= 125) {
    frame += static_cast<char>(0x80 | n);
  } else if (n <= 65535) {
    frame += static_cast<char>(0x80 | 126);
    frame += static_cast<char>(n >> 8);
    frame += static_cast<char>(n & 0xff);
  } else {
    frame += static_cast<char>(0x80 | 127);
    for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((n >> shift) & 0xff);
  }
  frame.append(reinterpret_cast<const char*>(mask), 4);
  std::size_t start = frame.size();
  frame.append(payload);
  for (std::size_t i = 0; i < payload.size(); ++i) frame[start + i] = static_cast<char>(frame[start + i] ^ mask[i % 4]);
  if (auto w = stream_.write_all(frame); !w) return util::err(WsError::io(w.error()));
  if (auto f = stream_.flush(); !f) return util::err(WsError::io(f.error()));
  return util::Done{};
}

util::Result<std::vector<WsIncoming>, WsError> WsConn::receive() {
  // What was taken goes before the buffer grows, so it never holds more than one frame's worth.
  if (taken_ > 0) {
    buffer_.erase(0, taken_);
    taken_ = 0;
  }
  std::size_t old = buffer_.size();
  buffer_.resize(old + WS_READ);
  auto n = stream_.read(buffer_.data() + old, WS_READ);
  buffer_.resize(old + (n ? *n : 0));
  if (!n && !n.error().timed_out()) return util::err(WsError::io(n.error()));
  if (n && *n == 0) return util::err(WsError{WsError::Ended{}});
  std::vector<WsIncoming> out;
  if (auto s = take_frames(out); !s) return util::err(std::move(s).error());
  return out;
}

util::Status<WsError> WsConn::take_frames(std::vector<WsIncoming>& out) {
  for (;;) {
    std::size_t have = buffer_.size() - taken_;
    if (have < 2) return util::Done{};
    const auto* p = reinterpret_cast<const unsigned char*>(buffer_.data() + taken_);
    if (p[0] & 0x70) return util::err(WsError::protocol("a reserved bit is set (no extension was asked for)"));
    std::uint8_t opcode = p[0] & 0x0f;
    if (opcode > 2 && opcode != 8 && opcode != 9 && opcode != 10) {
      return util::err(WsError::protocol("opcode " + std::to_string(opcode) + " is reserved"));
    }
    if (p[1] & 0x80) return util::err(WsError::protocol("the server sent a masked frame"));
    bool final = (p[0] & 0x80) != 0;
    std::uint64_t length = p[1] & 0x7f;
    std::size_t head = 2;
    if (length == 126) {
      if (have < 4) return util::Done{};
      length = big_endian(p + 2, 2);
      head = 4;
    } else if (length == 127) {
      if (have < 10) return util::Done{};
      length = big_endian(p + 2, 8);
      if (length >> 63) return util::err(WsError::protocol("a frame's length has its top bit set"));
      head = 10;
    }
    if (is_control(opcode) && (length > 125 || !final)) {
      return util::err(WsError::protocol("a control frame is longer than 125 bytes or fragmented"));
    }
    if (length > WS_MESSAGE_LIMIT) {
      return util::err(WsError::protocol("a frame of " + std::to_string(length) + " bytes is over the limit"));
    }
    if (have - head < length) return util::Done{};
    std::string_view payload(buffer_.data() + taken_ + head, static_cast<std::size_t>(length));
    taken_ += head + static_cast<std::size_t>(length);
    if (auto s = frame(final, static_cast<Opcode>(opcode), payload, out); !s) return s;
  }
}

util::Status<WsError> WsConn::frame(bool final, Opcode opcode, std::string_view payload,
                                    std::vector<WsIncoming>& out) {
  switch (opcode) {
    case Opcode::Text:
    case Opcode::Binary:
      if (in_message_) return util::err(WsError::protocol("a new message begun inside another"));
      in_message_ = true;
      message_opcode_ = opcode;
      message_.assign(payload);
      break;
    case Opcode::Continuation:
      if (!in_message_) return util::err(WsError::protocol("a continuation frame with no message begun"));
      if (message_.size() + payload.size() > WS_MESSAGE_LIMIT) {
        return util::err(WsError::protocol("a message is over the limit"));
      }
      message_.append(payload);
      break;
    case Opcode::Ping:
      if (auto w = write_frame(true, Opcode::Pong, payload); !w) return w;
      out.push_back(WsIncoming{WsIncoming::Ping{std::string(payload)}});
      return util::Done{};
    case Opcode::Pong:
      out.push_back(WsIncoming{WsIncoming::Pong{std::string(payload)}});
      return util::Done{};
    case Opcode::Close: {
      WsIncoming::Close close;
      if (payload.size() == 1) return util::err(WsError::protocol("a close frame has a one-byte body"));
      if (payload.size() >= 2) {
        close.code = static_cast<std::uint16_t>(big_endian(reinterpret_cast<const unsigned char*>(payload.data()), 2));
        close.reason = std::string(payload.substr(2));
        if (!util::utf8::valid(close.reason)) return util::err(WsError::protocol("a close reason is not UTF-8"));
      }
      if (!close_sent_) {
        std::uint16_t code = close.code.value_or(1000);
        const char body[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xff)};
        close_sent_ = true;
        if (auto w = write_frame(true, Opcode::Close, std::string_view(body, 2)); !w) return w;
      }
      out.push_back(WsIncoming{std::move(close)});
      return util::Done{};
    }
  }
  if (!final) return util::Done{};
  in_message_ = false;
  if (message_opcode_ == Opcode::Text) {
    if (!util::utf8::valid(message_)) return util::err(WsError::protocol("a text message is not UTF-8"));
    out.push_back(WsIncoming{WsIncoming::Text{std::move(message_)}});
  } else {
    out.push_back(WsIncoming{WsIncoming::Binary{std::move(message_)}});
  }
  message_.clear();
  return util::Done{};
}

}  // namespace voice

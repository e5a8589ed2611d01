#include "api/http.h"

#include <algorithm>
#include <cstring>

#include "api/quoted.h"
#include "api/wire.h"

namespace api {

Stream::Stream(Conn conn, std::optional<Deadline> deadline)
    : conn_(std::move(conn)), deadline_(deadline), buffer_(new char[BUFFER_SIZE]) {}

std::optional<std::chrono::steady_clock::time_point> Stream::due() const {
  if (!deadline_) return std::nullopt;
  return deadline_->due();
}

void Stream::handed_out(std::size_t n) noexcept {
  if (body_ && deadline_) deadline_->received(n);
}

util::Status<IoError> Stream::fill() {
  return conn_.read(buffer_.get(), BUFFER_SIZE, due()).transform([this](std::size_t n) {
    pos_ = 0;
    end_ = n;
    return util::Done{};
  });
}

util::Result<std::size_t, IoError> Stream::read(char* data, std::size_t size) {
  auto n = read_some(data, size);
  if (n) handed_out(*n);
  return n;
}

util::Result<std::size_t, IoError> Stream::read_some(char* data, std::size_t size) {
  if (size == 0) return std::size_t{0};
  if (pos_ == end_) {
    // A large read skips the buffer.
    if (size >= BUFFER_SIZE) return conn_.read(data, size, due());
    if (auto s = fill(); !s) return util::err(s.error());
    if (end_ == 0) return std::size_t{0};
  }
  std::size_t n = std::min(size, end_ - pos_);
  std::memcpy(data, buffer_.get() + pos_, n);
  pos_ += n;
  return n;
}

util::Result<std::size_t, IoError> Stream::read_line(std::string& out, std::size_t limit) {
  std::size_t got = 0;
  while (got < limit) {
    if (pos_ == end_) {
      if (auto s = fill(); !s) return util::err(s.error());
      if (end_ == 0) break;
    }
    std::size_t room = std::min(end_ - pos_, limit - got);
    const char* start = buffer_.get() + pos_;
    const void* nl = std::memchr(start, '\n', room);
    std::size_t take = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) + 1 : room;
    out.append(start, take);
    pos_ += take;
    got += take;
    handed_out(take);
    if (nl) break;
  }
  return got;
}

Body::Body(std::unique_ptr<Stream> stream, Framing framing, std::uint64_t length)
    : stream_(std::move(stream)), framing_(framing), left_(framing == Framing::Length ? length : 0) {}

util::Result<std::size_t, IoError> Body::read_left(char* data, std::size_t size) {
  std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left_, size));
  auto n = stream_->read(data, want);
  if (!n) return n;
  if (*n == 0) return util::err(IoError::eof());
  left_ -= *n;
  return n;
}

util::Result<std::size_t, IoError> Body::read(char* data, std::size_t size) {
  if (size == 0) return std::size_t{0};
  switch (framing_) {
    case Framing::Length: {
      if (left_ == 0) return std::size_t{0};
      return read_left(data, size);
    }
    case Framing::Close:
      return stream_->read(data, size);
    case Framing::Chunked:
      break;
  }
  for (;;) {
    if (last_) return std::size_t{0};
    if (left_ > 0) {
      return read_left(data, size);
    }
    // The next size line; a partial one stays for the next read after a time-out.
    std::size_t before = size_line_.size();
    auto n = stream_->read_line(size_line_, HEAD_CAP);
    if (!n) return util::err(n.error());
    if (!wire::valid_utf8(std::string_view(size_line_).substr(before))) {
      size_line_.resize(before);
      return util::err(IoError{IoError::Kind::InvalidData, "stream did not contain valid UTF-8"});
    }
    if (*n == 0) {
      if (size_line_.empty()) {
        // The connection closed at a chunk boundary: that ends the body.
        last_ = true;
        return std::size_t{0};
      }
    } else if (size_line_.back() != '\n' && size_line_.size() < HEAD_CAP) {
      continue;
    }
    std::string line = std::move(size_line_);
    size_line_.clear();
    std::string_view t = wire::trim_ascii(line);
    if (t.empty()) continue;
    t = wire::trim_ascii(t.substr(0, t.find(';')));
    auto chunk = wire::hex_u64(t);
    if (!chunk) return util::err(IoError{IoError::Kind::InvalidData, "no chunk size in " + api::quoted(line)});
    if (*chunk == 0) {
      last_ = true;
      return std::size_t{0};
    }
    left_ = *chunk;
  }
}

std::string too_long(std::size_t cap) { return "the answer is longer than " + std::to_string(cap) + " bytes"; }

util::Result<std::string, IoError> read_all(Body& body, std::size_t cap) {
  std::string out;
  char buf[BUFFER_SIZE];
  for (;;) {
    std::size_t want = std::min(sizeof buf, cap + 1 - out.size());
    auto n = body.read(buf, want);
    if (!n) return util::err(n.error());
    if (*n == 0) return out;
    out.append(buf, *n);
    if (out.size() > cap) return util::err(IoError{IoError::Kind::TooLong, too_long(cap)});
  }
}

std::optional<std::string> edge_request(std::string_view value) {
  if (value.empty() || value.size() > 64 || !wire::token_like(value)) return std::nullopt;
  return std::string(value);
}

bool offers_bearer(std::string_view value) {
  while (true) {
    auto comma = value.find(',');
    std::string_view piece = wire::trim_ascii(value.substr(0, comma));
    auto end = std::find_if(piece.begin(), piece.end(), [](char c) { return wire::is_space(c); });
    std::string_view word = piece.substr(0, static_cast<std::size_t>(end - piece.begin()));
    if (wire::equal_nocase(word, "bearer")) return true;
    if (comma == std::string_view::npos) return false;
    value.remove_prefix(comma + 1);
  }
}

namespace {

// One line of the head within what is left of its budget.
util::Result<std::string, Error> head_line(Stream& s, std::size_t& budget) {
  std::string line;
  auto n = s.read_line(line, budget);
  if (!n) return util::err(Error(Error::Down{n.error()}));
  if (*n == 0) return util::err(Error(Error::Down{IoError::eof()}));
  budget -= *n;
  if (line.back() != '\n' && budget == 0) {
    return util::err(Error(Error::Unreadable{"the answer's head is longer than " + std::to_string(HEAD_CAP) + " bytes"}));
  }
  if (!wire::valid_utf8(line)) {
    return util::err(Error(Error::Down{IoError{IoError::Kind::InvalidData, "stream did not contain valid UTF-8"}}));
  }
  return line;
}

}  // namespace

util::Result<Answer, Error> respond_with_location(Conn conn, std::optional<Deadline> deadline) {
  auto stream = std::make_unique<Stream>(std::move(conn), deadline);
  std::size_t budget = HEAD_CAP;
  auto first = head_line(*stream, budget);
  if (!first) return util::err(first.error());
  std::string_view status_line = wire::trim_end_ascii(*first);
  // The status is the second word.
  std::optional<std::uint16_t> status;
  {
    std::string_view rest = status_line;
    auto skip = [&] {
      while (!rest.empty() && wire::is_space(rest.front())) rest.remove_prefix(1);
    };
    auto word = [&] {
      skip();
      std::size_t i = 0;
      while (i < rest.size() && !wire::is_space(rest[i])) ++i;
      std::string_view w = rest.substr(0, i);
      rest.remove_prefix(i);
      return w;
    };
    word();
    std::string_view second = word();
    if (!second.empty()) status = wire::decimal_u16(second);
  }
  if (!status) return util::err(Error(Error::Unreadable{"no HTTP status in " + api::quoted(status_line)}));

  std::optional<std::string> location, request, refusal;
  std::optional<std::uint64_t> length;
  bool chunked = false;
  bool bearer = false;
  for (;;) {
    auto line = head_line(*stream, budget);
    if (!line) return util::err(line.error());
    std::string_view l = wire::trim_end_ascii(*line);
    if (l.empty()) break;
    auto colon = l.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view name = l.substr(0, colon);
    std::string_view value = wire::trim_ascii(l.substr(colon + 1));
    if (wire::equal_nocase(name, "location")) {
      location = std::string(value);
    } else if (wire::equal_nocase(name, "x-edge-refusal")) {
      refusal = std::string(value);
    } else if (wire::equal_nocase(name, "x-edge-request")) {
      request = edge_request(value);
    } else if (wire::equal_nocase(name, "content-length")) {
      length = wire::decimal_u64(value);
    } else if (wire::equal_nocase(name, "transfer-encoding")) {
      chunked = wire::lower(value).find("chunked") != std::string::npos;
    } else if (wire::equal_nocase(name, "www-authenticate")) {
      bearer = bearer || offers_bearer(value);
    }
  }
  stream->begin_body();
  Body::Framing framing = chunked ? Body::Framing::Chunked : length ? Body::Framing::Length : Body::Framing::Close;
  Unauthorized unauthorized = Unauthorized::Gateway;
  if (refusal && wire::equal_nocase(*refusal, "session")) {
    unauthorized = Unauthorized::SignedOut;
  } else if (bearer) {
    unauthorized = Unauthorized::NotLetIn;
  }
  return Answer{*status, std::move(location), std::move(request), std::move(refusal), unauthorized,
                Body(std::move(stream), framing, length.value_or(0))};
}

}  // namespace api

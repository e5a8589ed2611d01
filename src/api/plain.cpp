#include "api/plain.h"

#include <algorithm>

#include "api/conn.h"
#include "api/http.h"
#include "api/quoted.h"
#include "api/wire.h"
#include "util/version.h"

namespace api {

namespace {

constexpr std::string_view AGENT = util::CLIENT_NAME;

util::Result<Conn, IoError> open(const Address& a, const PlainTiming& t) {
  return Conn::host(a.host(), a.port(), a.https(), t.read, {t.connect, t.write});
}

std::string get_head(std::string_view target, const Address& a) {
  return "GET " + std::string(target) + " HTTP/1.1\r\nHost: " + a.authority() + "\r\nUser-Agent: " +
         std::string(AGENT) + "\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
}

util::Status<IoError> put(Conn& c, std::string_view request) {
  return c.write_all(request).and_then([&](util::Done) { return c.flush(); });
}

bool control_or_space(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
  });
}

}  // namespace

bool answers(const Address& address, const PlainTiming& timing) {
  auto c = open(address, timing);
  if (!c) return false;
  if (!put(*c, get_head(address.base() + "/", address))) return false;
  return respond_with_location(std::move(*c), Deadline(timing.read)).ok();
}

util::Result<Document, Error> read(const Address& address, std::string_view path, std::size_t limit,
                                   const PlainTiming& timing) {
  auto c = open(address, timing);
  if (!c) return util::err(Error(Error::Down{c.error()}));
  if (auto w = put(*c, get_head(address.base() + std::string(path), address)); !w) {
    return util::err(Error(Error::Down{w.error()}));
  }
  auto answer = respond_with_location(std::move(*c), Deadline(timing.read));
  if (!answer) return util::err(std::move(answer).error());
  if (answer->status != 200) return Document{answer->status, {}};
  return read_all(answer->body, limit)
      .transform([](std::string bytes) { return Document{200, std::move(bytes)}; })
      .transform_error([&](const IoError& e) {
        if (e.kind == IoError::Kind::TooLong) {
          return Error(Error::Unreadable{std::string(path) + " is longer than " + std::to_string(limit) + " bytes"});
        }
        return Error(Error::Down{e});
      });
}

util::Result<std::uint16_t, Error> post_json(const Address& address, std::string_view path, std::string_view text,
                                             const PlainTiming& timing) {
  auto c = open(address, timing);
  if (!c) return util::err(connect_error(Error::Down{c.error()}, false));
  std::string request = "POST " + address.base() + std::string(path) + " HTTP/1.1\r\nHost: " + address.authority() +
                        "\r\nUser-Agent: " + std::string(AGENT) +
                        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(text.size()) +
                        "\r\nConnection: close\r\n\r\n" + std::string(text);
  if (auto w = put(*c, request); !w) return util::err(slow_or_down(w.error(), false));
  return respond_with_location(std::move(*c), Deadline(timing.read))
      .transform([](const Answer& a) { return a.status; })
      .transform_error(after_sending);
}

util::Result<std::string, Error> download(std::string_view start, std::size_t limit, const PlainTiming& timing) {
  const auto began = std::chrono::steady_clock::now();
  std::string current(start);
  bool was_https = false;
  auto unreadable = [](std::string text) { return util::err(Error(Error::Unreadable{std::move(text)})); };
  // The whole download's bound is the hard end of every request's deadline.
  const auto whole_end = began + timing.whole;
  auto over = [&] { return std::chrono::steady_clock::now() >= whole_end; };
  auto took_longer = [&](const Address& shown) {
    return unreadable("the file at " + shown.text() + " took longer than " +
                      std::to_string(std::chrono::duration_cast<std::chrono::minutes>(timing.whole).count()) +
                      " minutes");
  };
  for (int request = 1;; ++request) {
    auto sep = current.find("://");
    if (sep == std::string::npos) return unreadable(api::quoted(current) + " is no address of a file");
    auto end = current.find_first_of("/?#", sep + 3);
    std::string origin = current.substr(0, end);
    auto address = Address::parse_as(origin, AddressRole::Yard);
    if (!address) return unreadable(address.error());
    std::string rest = end == std::string::npos ? std::string() : current.substr(end);
    rest = rest.substr(0, rest.find('#'));
    if (control_or_space(rest)) return unreadable(api::quoted(current) + " is no address of a file");
    std::string target = rest.empty() ? "/" : rest.front() == '?' ? "/" + rest : rest;
    Address shown = *Address::parse_as(address->origin(), AddressRole::Yard);
    if (was_https && !address->https()) return unreadable("the file is sent on to " + shown.text() + ", which is not https");
    was_https = address->https();

    auto c = open(*address, timing);
    if (!c) return util::err(Error(Error::Down{c.error()}));
    if (auto w = put(*c, get_head(target, *address)); !w) return util::err(Error(Error::Down{w.error()}));
    auto answer = respond_with_location(std::move(*c), Deadline(timing.read, whole_end));
    if (!answer) return over() ? took_longer(shown) : util::err(std::move(answer).error());
    const std::uint16_t status = answer->status;
    if (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) {
      if (!answer->location) {
        return unreadable(shown.text() + " sends on to nowhere (status " + std::to_string(status) + ")");
      }
      if (request == 6) return unreadable("the file is sent on more than 5 times");
      current = *answer->location;
      if (!current.empty() && current.front() == '/') current = address->origin() + current;
      continue;
    }
    if (status != 200) return unreadable(shown.text() + " has no such file (status " + std::to_string(status) + ")");
    std::string bytes;
    std::string piece(65536, '\0');
    for (;;) {
      std::size_t want = std::min<std::size_t>(piece.size(), limit + 1 - bytes.size());
      if (want == 0) break;
      auto n = answer->body.read(piece.data(), want);
      if (!n) return over() ? took_longer(shown) : util::err(Error(Error::Down{n.error()}));
      if (*n == 0) break;
      bytes.append(piece.data(), *n);
      if (over()) return took_longer(shown);
    }
    if (bytes.size() > limit) {
      return unreadable("the file at " + shown.text() + " is longer than " + std::to_string(limit) + " bytes");
    }
    return bytes;
  }
}

}  // namespace api

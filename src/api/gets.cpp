// The yard's requests beside its calls: the opening of the event stream, a stored file and
// who this device is.
#include "api/client.h"

#include <thread>

#include "api/wire.h"

namespace api {

util::Result<Events, Error> Client::events(std::uint64_t after, Millis read_timeout) const {
  std::string path = "/events?after=" + std::to_string(after);
  auto answer = send("GET", path, "Accept: application/x-ndjson\r\n", "", read_timeout, true);
  if (!answer) return util::err(std::move(answer).error());
  Sent sent{read_timeout, "GET", path, answer->request, true, answer->status};
  if (hosted() && answer->status == 403) {
    auto body = read_all(answer->body, SIGN_IN_CAP);
    if (!body && body.error().kind != IoError::Kind::TooLong) {
      return util::err(sent.failed(slow_or_down(body.error(), true)));
    }
    if (body) {
      if (auto e = no_yard(*body)) return util::err(sent.failed(std::move(*e)));
    }
  }
  if (answer->status == 200) {
    auto socket = EventSocket::dup(answer->body.fd());
    if (!socket) return util::err(sent.failed(Error::Down{socket.error()}));
    return Events(std::move(answer->body), EventStop(std::move(*socket)));
  }
  return util::err(sent.failed(Error::Unreadable{"the stream answered status " + std::to_string(answer->status)}));
}

util::Result<std::optional<std::string>, Error> Client::blob(std::string_view hash) const {
  // The hash goes into the request path: only a hexadecimal one is sent.
  if (!wire::hex(hash)) return std::optional<std::string>{};
  const std::string path = "/blobs/" + std::string(hash);
  const Millis timeout = timing_.read;
  for (int attempt = 0;; ++attempt) {
    auto answer = send_once("GET", path, "Connection: close\r\n", "", timeout, true);
    std::optional<Error> failure;
    std::optional<std::string> bytes;
    Sent sent{timeout, "GET", path, std::nullopt, false, 0};
    if (!answer) {
      failure = std::move(answer).error();
    } else {
      sent = Sent{timeout, "GET", path, answer->request, true, answer->status};
      const bool edge_403 = answer->status == 403 && hosted();
      if (answer->status == 200 || edge_403) {
        auto body = read_all(answer->body, CALL_CAP);
        if (!body) {
          if (body.error().kind == IoError::Kind::TooLong) {
            return util::err(sent.failed(Error::Unreadable{"the image " + std::string(hash) + ": " + body.error().text}));
          }
          failure = sent.failed(Error::Down{body.error()});
        } else {
          bytes = std::move(*body);
        }
      }
    }
    if (failure) {
      const auto* slow = failure->get<Error::Slow>();
      if (attempt == 0 && ((slow != nullptr && !slow->sent) || failure->down_timed_out())) {
        std::this_thread::sleep_for(timing_.repeat);
        continue;
      }
      if (failure->down_timed_out()) return util::err(Error(Error::Slow{true, true}));
      return util::err(std::move(*failure));
    }
    const std::uint16_t status = answer->status;
    if (status == 200) return std::optional<std::string>(std::move(*bytes));
    if (status == 403 && bytes) {
      if (auto e = no_yard(*bytes)) return util::err(sent.failed(std::move(*e)));
    }
    if (status == 404) return std::optional<std::string>{};
    return util::err(sent.failed(Error::Unreadable{"the image " + std::string(hash) + ": status " + std::to_string(status)}));
  }
}

util::Result<Me, Error> Client::me() const {
  const std::string path = "/me";
  auto answer = send("GET", path, "", "", timing_.read, true);
  if (!answer) return util::err(std::move(answer).error());
  Sent sent{timing_.read, "GET", path, answer->request, true, answer->status};
  const std::uint16_t status = answer->status;
  if (status == 404) return util::err(sent.failed(Error::NoYard{}));
  if (status == 200 || (status == 403 && hosted())) {
    auto body = read_all(answer->body, SIGN_IN_CAP);
    if (!body) {
      if (body.error().kind == IoError::Kind::TooLong) {
        return util::err(sent.failed(Error::Unreadable{"who this device is: " + body.error().text}));
      }
      return util::err(sent.failed(Error::Down{body.error()}));
    }
    if (status == 200) {
      return read_text<Me>(*body).transform_error(
          [&](const std::string& e) { return sent.failed(Error::Unreadable{"who this device is: " + e}); });
    }
    if (auto e = no_yard(*body)) return util::err(sent.failed(std::move(*e)));
  }
  return util::err(sent.failed(Error::Unreadable{"who this device is: status " + std::to_string(status)}));
}

}  // namespace api

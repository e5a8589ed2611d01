// One request along the client's way: the head its route needs, the answer head read by
// the deadline of the exchange, and the one repeat of a GET that ran out of time.
#include "api/client.h"

#include <thread>

#include "api/wire.h"
#include "util/version.h"

namespace api {

namespace {

constexpr std::string_view CLIENT = util::CLIENT_NAME;

}  // namespace

Client::Client(Way way, Timing timing) : way_(std::move(way)), timing_(timing) {}

Client Client::remote_hosted(Address address, std::string device_token, std::optional<std::string> session_token,
                             std::string edge_yard) {
  return Client(Way::remote(std::move(address), std::move(device_token), std::move(session_token),
                            std::move(edge_yard)));
}

bool Client::hosted() const noexcept {
  const auto* remote = way_.address_route();
  return remote != nullptr && remote->session_token.has_value();
}

util::Result<Answer, Error> Client::send_once(std::string_view method, std::string_view path,
                                              std::string_view header_lines, std::string_view body,
                                              Millis read_timeout, bool retrying) const {
  Sent sent;
  sent.method = std::string(method);
  sent.path = std::string(path);
  sent.timeout = read_timeout;
  ConnLimits limits{timing_.connect, timing_.write};

  std::string request;
  std::optional<Conn> conn;
  if (const auto* socket = way_.socket_path()) {
    request.reserve(128 + header_lines.size() + body.size());
    request.append(method).append(" ").append(path).append(" HTTP/1.1\r\nHost: yard\r\n");
    auto c = Conn::unix_socket(socket->string(), read_timeout, limits);
    if (!c) return util::err(sent.failed(connect_error(Error::Down{c.error()}, retrying)));
    conn.emplace(std::move(*c));
  } else {
    const Way::Remote& remote = *way_.address_route();
    // A token that could break the head is never sent.
    if (!wire::token_like(remote.device_token)) {
      return util::err(sent.failed(refused(
          "bad_token", "this device's token is not one that can be sent (it is empty or has blanks or "
                       "control characters); pair this device again")));
    }
    std::string edge;
    if (remote.session_token && wire::token_like(*remote.session_token)) {
      edge.append("X-Edge-Token: ").append(*remote.session_token).append("\r\n");
    }
    if (wire::token_like(remote.edge_yard)) edge.append("X-Edge-Yard: ").append(remote.edge_yard).append("\r\n");
    const Address& a = remote.address;
    request.reserve(256 + header_lines.size() + body.size());
    request.append(method).append(" ").append(a.base()).append("/user").append(path).append(" HTTP/1.1\r\nHost: ");
    request.append(a.authority()).append("\r\nAuthorization: Bearer ").append(remote.device_token).append("\r\n");
    request.append(edge);
    auto c = Conn::host(a.host(), a.port(), a.https(), read_timeout, limits);
    if (!c) {
      Sent at = sent;
      at.timeout = timing_.connect;
      return util::err(at.failed(connect_error(Error::Down{c.error()}, retrying)));
    }
    conn.emplace(std::move(*c));
  }
  request.append("X-Shuntr-Client: ").append(CLIENT).append("\r\n").append(header_lines).append("\r\n");
  request.append(body);

  if (auto w = conn->write_all(request); !w) return util::err(sent.failed(Error::Down{w.error()}));
  if (auto f = conn->flush(); !f) return util::err(sent.failed(Error::Down{f.error()}));
  auto answer = respond_with_location(std::move(*conn), Deadline(read_timeout));
  if (!answer) return util::err(sent.failed(answer.error()));
  if (answer->status == 401) {
    sent.answered = true;
    sent.status = 401;
    sent.request = answer->request;
    switch (answer->unauthorized) {
      case Unauthorized::SignedOut:
        return util::err(sent.failed(Error::SignedOut{}));
      case Unauthorized::NotLetIn:
        return util::err(sent.failed(Error::NotLetIn{}));
      case Unauthorized::Gateway:
        return util::err(sent.failed(Error::Gateway{}));
    }
  }
  return answer;
}

util::Result<Answer, Error> Client::send(std::string_view method, std::string_view path,
                                         std::string_view header_lines, std::string_view body,
                                         Millis read_timeout, bool retrying) const {
  auto answer = send_once(method, path, header_lines, body, read_timeout, retrying);
  if (!answer && method == "GET") {
    const Error& e = answer.error();
    const auto* slow = e.get<Error::Slow>();
    if ((slow != nullptr && !slow->sent) || e.down_timed_out()) {
      std::this_thread::sleep_for(timing_.repeat);
      answer = send_once(method, path, header_lines, body, read_timeout, retrying);
    }
  }
  if (!answer && answer.error().down_timed_out()) return util::err(Error(Error::Slow{retrying, true}));
  return answer;
}

}  // namespace api

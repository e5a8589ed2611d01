#include "api/pairing.h"

#include "api/http.h"
#include "api/wire.h"
#include "json/json.h"
#include "util/version.h"

namespace api {

namespace {

constexpr std::string_view CLIENT = util::CLIENT_NAME;

// One request on a new connection: connect failures stay before sending, the rest after.
util::Result<Answer, Error> exchange(const Address& address, const std::string& request, const EdgeTiming& timing) {
  auto conn = Conn::host(address.host(), address.port(), address.https(), timing.read, {timing.connect, timing.write});
  if (!conn) return util::err(connect_error(Error::Down{conn.error()}, false));
  if (auto w = conn->write_all(request); !w) return util::err(slow_or_down(w.error(), false));
  if (auto f = conn->flush(); !f) return util::err(slow_or_down(f.error(), false));
  return respond_with_location(std::move(*conn), Deadline(timing.read)).transform_error(after_sending);
}

util::Result<std::string, Error> whole(Answer& answer, std::string_view what) {
  return read_all(answer.body, SIGN_IN_CAP).transform_error([what](const IoError& e) {
    if (e.kind == IoError::Kind::TooLong) return Error(Error::Unreadable{std::string(what) + ": " + e.text});
    return slow_or_down(e, false);
  });
}

std::string edge_yard_line(std::string_view edge_yard) {
  if (!wire::token_like(edge_yard)) return {};
  return "X-Edge-Yard: " + std::string(edge_yard) + "\r\n";
}

const char* NO_DOOR = "This edge does not open a pairing for a member from the app yet.";
const char* NO_PAIRING =
    "No pairing is open at this yard: none was opened, or the code was used, ran out or was ended. Its operator "
    "opens one: shuntr user device pair <user> <device>";
const char* WRONG_CODE = "That is not the code. The yard counts a wrong one, and the fifth ends the pairing.";

}  // namespace

util::Result<Opened, Error> open_pairing_hosted(const Address& address, std::string_view session_token,
                                                std::string_view edge_yard, std::string_view device,
                                                const EdgeTiming& timing) {
  if (!wire::token_like(session_token)) {
    return util::err(refused("no_session", "Sign in first: there is no session to open a pairing as. Then pair this device."));
  }
  std::string body = json::write(json::Value::object({{"device", device}}));
  std::string request = "POST " + address.base() + "/user/pairing HTTP/1.1\r\nHost: " + address.authority() +
                        "\r\nX-Shuntr-Client: " + std::string(CLIENT) + "\r\nX-Edge-Token: " +
                        std::string(session_token) + "\r\n" + edge_yard_line(edge_yard) +
                        "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                        "\r\nConnection: close\r\n\r\n" + body;
  auto answer = exchange(address, request, timing);
  if (!answer) return util::err(std::move(answer).error());
  if (answer->status == 401) {
    if (answer->unauthorized == Unauthorized::SignedOut) {
      return util::err(refused("no_session", "Sign in first: the edge does not know this session. Then pair this device."));
    }
    return util::err(refused("no_door", NO_DOOR));
  }
  auto text = whole(*answer, "the pairing's opening");
  if (!text) return util::err(std::move(text).error());
  const std::uint16_t status = answer->status;
  if (status == 200) {
    auto opened = read_text<Opened>(*text);
    if (!opened) return util::err(Error(Error::Unreadable{"the pairing's opening: " + opened.error()}));
    if (!wire::token_like(opened->code)) {
      return util::err(Error(Error::Unreadable{"the pairing's opening: no code in the answer"}));
    }
    return std::move(*opened);
  }
  if (status == 404 || status == 405) return util::err(refused("no_door", NO_DOOR));
  if (status == 403) {
    if (auto e = no_yard(*text)) return util::err(std::move(*e));
  }
  if (status == 409) {
    auto sentence = edge_sentence(*text);
    return util::err(refused("pairing_open", sentence ? *sentence : "The yard has a pairing open. Try again in a few minutes."));
  }
  if (status == 429 || status == 503 || status == 504) {
    if (auto e = edge_call_refusal(status, answer->refusal, *text)) return util::err(std::move(*e));
  }
  if (status >= 400) {
    if (auto sentence = edge_sentence(*text)) return util::err(refused("refused", *sentence));
  }
  return util::err(Error(Error::Unreadable{"the pairing's opening: status " + std::to_string(status)}));
}

util::Result<Paired, Error> pair_with(const Address& address, std::string_view code,
                                      const std::optional<std::string>& session_token, std::string_view edge_yard,
                                      const EdgeTiming& timing) {
  std::string body = json::write(json::Value::object({{"code", code}}));
  const bool session = session_token && wire::token_like(*session_token);
  std::string request = "POST " + address.base() + "/user/pair HTTP/1.1\r\nHost: " + address.authority() +
                        "\r\nX-Shuntr-Client: " + std::string(CLIENT) + "\r\n" +
                        (session ? "X-Edge-Token: " + *session_token + "\r\n" : std::string()) +
                        edge_yard_line(edge_yard) + "Content-Type: application/json\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  auto answer = exchange(address, request, timing);
  if (!answer) return util::err(std::move(answer).error());
  switch (answer->status) {
    case 200: {
      auto text = whole(*answer, "the pairing");
      if (!text) return util::err(std::move(text).error());
      auto paired = read_text<Paired>(*text);
      if (!paired) return util::err(Error(Error::Unreadable{"the pairing: " + paired.error()}));
      if (!wire::token_like(paired->token)) return util::err(Error(Error::Unreadable{"the pairing: no token in the answer"}));
      return std::move(*paired);
    }
    case 400:
      return util::err(refused("no_code", "That is no code: a code is eight letters and digits, as the yard printed them."));
    case 401:
      if (answer->unauthorized == Unauthorized::SignedOut) {
        return util::err(refused("no_session",
                                 "Sign in first: the edge does not know this session, and the code never reached "
                                 "the yard. Then pair this device with the code."));
      }
      return util::err(refused("no_pairing", NO_PAIRING));
    case 403: {
      if (!session_token) return util::err(refused("wrong_code", WRONG_CODE));
      auto text = whole(*answer, "the pairing");
      if (!text) return util::err(std::move(text).error());
      if (auto e = no_yard(*text)) return util::err(std::move(*e));
      return util::err(refused("wrong_code", WRONG_CODE));
    }
    case 404:
      return util::err(refused("no_pairing", NO_PAIRING));
    case 409:
      return util::err(refused("not_added",
                               "The code was right and is used up, but the yard could not add the device. Its "
                               "operator opens another pairing."));
    default:
      return util::err(Error(Error::Unreadable{"the pairing: status " + std::to_string(answer->status)}));
  }
}

}  // namespace api

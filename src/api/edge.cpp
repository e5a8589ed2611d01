#include "api/edge.h"

#include "api/http.h"
#include "api/wire.h"
#include "json/json.h"
#include "util/version.h"

namespace api {

namespace {

constexpr std::string_view CLIENT = util::CLIENT_NAME;

// Sends one request and reads its head; failures are worded as the sign-in's.
util::Result<Answer, Error> ask(const Address& address, const std::string& request, const EdgeTiming& timing) {
  auto conn = Conn::host(address.host(), address.port(), address.https(), timing.read, {timing.connect, timing.write});
  if (!conn) return util::err(no_sign_in(address, "nothing answers (" + conn.error().text + ")"));
  if (auto w = conn->write_all(request); !w) return util::err(no_sign_in(address, "nothing answers (" + w.error().text + ")"));
  if (auto f = conn->flush(); !f) return util::err(no_sign_in(address, "nothing answers (" + f.error().text + ")"));
  return respond_with_location(std::move(*conn), Deadline(timing.read)).transform_error([&](const Error& e) {
    return no_sign_in(address, e.to_string());
  });
}

util::Result<std::string, Error> body_of(const Address& address, Answer& answer) {
  return read_all(answer.body, SIGN_IN_CAP).transform_error([&](const IoError& e) {
    if (e.kind == IoError::Kind::TooLong) return no_sign_in(address, "an answer that is too long");
    return no_sign_in(address, "nothing answers (" + e.text + ")");
  });
}

const json::Value* path(const json::Value& v, std::initializer_list<std::string_view> keys) {
  const json::Value* at = &v;
  for (auto k : keys) {
    at = at->find(k);
    if (at == nullptr) return nullptr;
  }
  return at;
}

// The first line of a trimmed text, trimmed again.
std::string first_line(std::string_view text) {
  text = wire::trim_ascii(text);
  auto nl = text.find('\n');
  std::string_view line = text.substr(0, nl);
  if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(wire::trim_ascii(line));
}

// A trait that is a string and not blank.
std::optional<std::string> trait(const json::Value* traits, std::string_view key) {
  if (traits == nullptr) return std::nullopt;
  const json::Value* v = traits->find(key);
  if (v == nullptr || !v->is_string() || wire::trim_ascii(v->as_string()).empty()) return std::nullopt;
  return first_line(v->as_string());
}

}  // namespace

Error no_sign_in(const Address& address, std::string_view what) {
  return refused("no_sign_in",
                 "No sign-in answers at " + address.text() + ": " + std::string(what) + ". Check the origin, and sign in again.");
}

util::Result<std::string, Error> login_flow(const Address& address, const EdgeTiming& timing) {
  std::string request = "GET " + address.base() + "/kratos/self-service/login/api HTTP/1.1\r\nHost: " +
                        address.authority() + "\r\nX-Shuntr-Client: " + std::string(CLIENT) +
                        "\r\nAccept: application/json\r\nConnection: close\r\n\r\n";
  auto answer = ask(address, request, timing);
  if (!answer) return util::err(std::move(answer).error());
  if (answer->status != 200) return util::err(no_sign_in(address, "status " + std::to_string(answer->status)));
  auto body = body_of(address, *answer);
  if (!body) return util::err(std::move(body).error());
  auto v = json::parse(*body);
  if (!v) return util::err(no_sign_in(address, "an answer that cannot be read"));
  const json::Value* id = v->find("id");
  if (id == nullptr || !id->is_string() || !wire::token_like(id->as_string())) {
    return util::err(no_sign_in(address, "an answer with no flow"));
  }
  return id->as_string();
}

util::Result<SignedIn, Error> submit_login(const Address& address, std::string_view flow, std::string_view email,
                                           std::string_view password, const EdgeTiming& timing) {
  std::string body =
      json::write(json::Value::object({{"method", "password"}, {"identifier", email}, {"password", password}}));
  std::string request = "POST " + address.base() + "/kratos/self-service/login?flow=" + std::string(flow) +
                        " HTTP/1.1\r\nHost: " + address.authority() + "\r\nX-Shuntr-Client: " + std::string(CLIENT) +
                        "\r\nAccept: application/json\r\nContent-Type: application/json\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  auto answer = ask(address, request, timing);
  if (!answer) return util::err(std::move(answer).error());
  auto text = body_of(address, *answer);
  if (!text) return util::err(std::move(text).error());
  switch (answer->status) {
    case 200: {
      auto v = json::parse(*text);
      if (!v) return util::err(no_sign_in(address, "an answer that cannot be read"));
      const json::Value* token = v->find("session_token");
      if (token == nullptr || !token->is_string() || !wire::token_like(token->as_string())) {
        return util::err(no_sign_in(address, "an answer with no session token"));
      }
      const json::Value* traits = path(*v, {"session", "identity", "traits"});
      auto email_trait = trait(traits, "email");
      auto handle_trait = trait(traits, "handle");
      SignedIn in;
      in.session_token = token->as_string();
      in.name = email_trait ? *email_trait : handle_trait ? *handle_trait : std::string(email);
      in.handle = handle_trait.value_or("");
      return in;
    }
    case 400: {
      auto messages = kratos_errors(*text);
      std::string why = messages.empty() ? "the edge refused it with no reason" : messages.front();
      return util::err(refused("bad_sign_in", "The sign-in failed: " + why + ". Check the email and password, and sign in again."));
    }
    case 410:
      return util::err(refused("expired_flow", "The login flow expired."));
    default:
      return util::err(no_sign_in(address, "status " + std::to_string(answer->status)));
  }
}

std::vector<std::string> kratos_errors(std::string_view body) {
  std::vector<std::string> out;
  auto v = json::parse(body);
  if (!v) return out;
  auto take = [&](const json::Value* list) {
    if (list == nullptr || !list->is_array()) return;
    for (const auto& m : list->as_array()) {
      const json::Value* t = m.find("text");
      if (t == nullptr || !t->is_string()) continue;
      std::string_view s = wire::trim_ascii(t->as_string());
      if (!s.empty()) out.emplace_back(s);
    }
  };
  take(path(*v, {"ui", "messages"}));
  if (const json::Value* nodes = path(*v, {"ui", "nodes"}); nodes && nodes->is_array()) {
    for (const auto& node : nodes->as_array()) take(node.find("messages"));
  }
  return out;
}

util::Result<SignedIn, Error> sign_in(const Address& address, std::string_view email, std::string_view password,
                                      const EdgeTiming& timing) {
  for (int round = 0; round < 2; ++round) {
    auto in = login_flow(address, timing).and_then(
        [&](const std::string& flow) { return submit_login(address, flow, email, password, timing); });
    if (in || !in.error().refused_with("expired_flow")) return in;
  }
  return util::err(refused("bad_sign_in", "The sign-in expired before it was sent. Sign in again."));
}

}  // namespace api

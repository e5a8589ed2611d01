#include "api/error.h"

#include <cerrno>
#include <cstring>

#include "api/wire.h"
#include "json/document.h"
#include "json/json.h"
#include "log/log.h"

namespace api {

IoError IoError::from_errno(int code) {
  Kind kind = Kind::Other;
  switch (code) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      kind = Kind::WouldBlock;
      break;
    case ETIMEDOUT:
      kind = Kind::TimedOut;
      break;
    case ECONNREFUSED:
      kind = Kind::Refused;
      break;
    case ENOENT:
      kind = Kind::NotFound;
      break;
    case EINVAL:
      kind = Kind::InvalidInput;
      break;
    default:
      break;
  }
  char buffer[256];
  // The GNU strerror_r hands back its own text pointer.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  return {kind, std::string(text)};
}

std::string Error::to_string() const {
  struct Say {
    std::string operator()(const Down& d) const { return "the yard does not answer (" + d.io.text + ")"; }
    std::string operator()(const Slow& s) const {
      if (s.retrying) return "the yard is slow to answer; trying again";
      if (s.sent) return "the yard did not answer in time, and the action may or may not have happened";
      return "the yard did not answer in time, and nothing was sent; it is safe to send again";
    }
    std::string operator()(const Refused& r) const { return r.message; }
    std::string operator()(const Unreadable& u) const {
      return "the yard answered what cabwright cannot read: " + u.text;
    }
    std::string operator()(const NotLetIn&) const { return "this device is no longer let in"; }
    std::string operator()(const SignedOut&) const { return "this session is no longer signed in"; }
    std::string operator()(const Gateway&) const {
      return "a gateway turned the request away (401), which does not mean this device is out";
    }
    std::string operator()(const NoYard&) const {
      return "the yard has no device, or the address is not a yard's";
    }
    std::string operator()(const Quiet&) const { return "the yard's stream said nothing for a while"; }
  };
  return std::visit(Say{}, value);
}

std::string_view Error::outcome() const noexcept {
  if (const Down* d = get<Down>()) return d->io.timed_out() ? "timeout" : "down";
  if (is<Slow>() || is<Quiet>()) return "timeout";
  if (is<Unreadable>()) return "unreadable";
  return "refused";
}

Error slow_or_down(IoError io, bool retrying) {
  if (io.timed_out()) return Error::Slow{retrying, true};
  return Error::Down{std::move(io)};
}

Error connect_error(Error e, bool retrying) {
  if (e.down_timed_out()) return Error::Slow{retrying, false};
  return e;
}

Error after_sending(Error e) {
  if (const auto* down = e.get<Error::Down>()) return slow_or_down(down->io, false);
  return e;
}

Error refused(std::string code, std::string message) {
  return Error::Refused{std::move(code), std::move(message)};
}

std::optional<std::string> edge_sentence(std::string_view body) {
  std::string_view text = wire::trim_ascii(body);
  // Read from text, a repeated key must be seen, so the raw form is read.
  json::Options options;
  options.keep_duplicates = true;
  auto parsed = json::read(text, options);
  if (!parsed.ok()) return std::nullopt;
  const json::Node v = parsed->root();
  json::Node error;
  if (v.is_object()) {
    const json::Node::Members members = v.as_object();
    if (members.size() != 1 || members[0].key != "error") return std::nullopt;
    error = members[0].value;
  } else if (v.is_array()) {
    const json::Node::Elements items = v.as_array();
    if (items.size() != 1) return std::nullopt;
    error = items[0];
  } else {
    return std::nullopt;
  }
  if (!error.is_string()) return std::nullopt;
  std::string sentence(error.as_string());
  constexpr std::string_view prefix = "edge: ";
  if (sentence.compare(0, prefix.size(), prefix) == 0) sentence.erase(0, prefix.size());
  return sentence;
}

std::optional<Error> no_yard(std::string_view body) {
  auto sentence = edge_sentence(body);
  if (!sentence) return std::nullopt;
  return refused("no_yard", std::move(*sentence));
}

std::optional<Error> edge_call_refusal(std::uint16_t status, const std::optional<std::string>& refusal,
                                       std::string_view body) {
  std::string code;
  if (status == 429 && refusal && wire::equal_nocase(*refusal, "busy")) {
    code = "busy";
  } else if (status == 503 && refusal && wire::equal_nocase(*refusal, "away")) {
    code = "away";
  } else if (status == 504) {
    code = "no_answer";
  } else {
    return std::nullopt;
  }
  auto sentence = edge_sentence(body);
  if (!sentence) return std::nullopt;
  return refused(std::move(code), std::move(*sentence));
}

std::string Sent::line(const Error& e) const {
  std::string out = "call failed: request=";
  out += request ? *request : "none";
  out += " method=" + method;
  out += " path=" + path;
  out += " outcome=";
  out += e.outcome();
  out += " status=";
  out += answered ? std::to_string(status) : "none";
  out += " timeout=";
  if (timeout) {
    out += std::to_string(std::chrono::duration_cast<std::chrono::seconds>(*timeout).count()) + "s";
  } else {
    out += "none";
  }
  return out;
}

Error Sent::failed(Error e) const {
  log::say(line(e));
  return e;
}

}  // namespace api

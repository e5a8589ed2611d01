#include "feedback/feedback.h"

#include <openssl/rand.h>

#include "json/json.h"
#include "util/overload.h"
#include "util/version.h"

#ifndef CABWRIGHT_FEEDBACK_ADDRESS
#define CABWRIGHT_FEEDBACK_ADDRESS ""
#endif
#ifndef CABWRIGHT_FEEDBACK_KEY
#define CABWRIGHT_FEEDBACK_KEY ""
#endif
#ifndef CABWRIGHT_FEEDBACK_SURVEY
#define CABWRIGHT_FEEDBACK_SURVEY ""
#endif

namespace feedback {

namespace {

std::string_view trimmed(std::string_view s) {
  constexpr std::string_view blank = " \t\r\n\f\v";
  const auto first = s.find_first_not_of(blank);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blank) - first + 1);
}

}  // namespace

std::optional<Project> Project::of(std::string_view address, std::string_view key, std::string_view survey) {
  const std::string_view k = trimmed(key), id = trimmed(survey);
  if (k.empty() || id.empty()) return std::nullopt;
  auto parsed = api::Address::parse_as(address, api::AddressRole::Yard);
  if (!parsed) return std::nullopt;
  return Project{*parsed, std::string(k), std::string(id)};
}

std::optional<Project> Project::shuntr() {
  return of(CABWRIGHT_FEEDBACK_ADDRESS, CABWRIGHT_FEEDBACK_KEY, CABWRIGHT_FEEDBACK_SURVEY);
}

std::string Refusal::to_string() const {
  return std::visit(util::Overload{
                        [](const NoRandom&) { return std::string("this system gave no random id to send it under"); },
                        [](const NoAnswer& n) { return "PostHog does not answer (" + n.io.text + ")"; },
                        [](const Slow& s) {
                          return std::string(s.sent ? "PostHog did not answer in time, and may have taken it"
                                                    : "PostHog did not answer in time");
                        },
                        [](const Status& s) { return "PostHog answered " + std::to_string(s.status); },
                        [](const Unreadable& u) { return "PostHog answered what cabwright cannot read: " + u.text; },
                    },
                    value);
}

Random secure_random() {
  return [](Bytes& bytes) { return RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) == 1; };
}

std::string uuid_of(const Bytes& bytes) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += hex[bytes[i] >> 4];
    out += hex[bytes[i] & 0x0f];
  }
  return out;
}

std::string event_of(const Project& project, std::string_view id, std::string_view message, std::string_view email) {
  json::Value properties = json::Value::object({
      {"$survey_id", json::Value(project.survey)},
      {"$survey_response", json::Value(std::string(trimmed(message)))},
      {"cabwright_version", json::Value(std::string(util::VERSION))},
      {"os", json::Value(std::string("linux"))},
  });
  if (const auto e = trimmed(email); !e.empty()) properties.set("email", json::Value(std::string(e)));
  return json::write(json::Value::object({
      {"api_key", json::Value(project.key)},
      {"event", json::Value(std::string("survey sent"))},
      {"distinct_id", json::Value(std::string(id))},
      {"properties", std::move(properties)},
  }));
}

std::optional<Refusal> send(const Project& project, std::string_view message, std::string_view email,
                            const api::PlainTiming& timing, const Random& random) {
  Bytes bytes{};
  if (!random || !random(bytes)) return Refusal{Refusal::NoRandom{}};
  // Version 4, variant 10.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
  const std::string body = event_of(project, uuid_of(bytes), message, email);
  auto answer = api::post_json(project.address, "/i/v0/e/", body, timing);
  if (answer) {
    if (*answer == 200) return std::nullopt;
    return Refusal{Refusal::Status{*answer}};
  }
  const api::Error& e = answer.error();
  if (const auto* down = std::get_if<api::Error::Down>(&e.value)) return Refusal{Refusal::NoAnswer{down->io}};
  if (const auto* slow = std::get_if<api::Error::Slow>(&e.value)) return Refusal{Refusal::Slow{slow->sent}};
  if (const auto* bad = std::get_if<api::Error::Unreadable>(&e.value)) return Refusal{Refusal::Unreadable{bad->text}};
  return Refusal{Refusal::Unreadable{e.to_string()}};
}

}  // namespace feedback

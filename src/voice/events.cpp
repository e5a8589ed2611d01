#include "voice/events.h"

#include <bit>
#include <cstring>
#include <limits>

#include "json/json.h"
#include "util/utf8.h"
#include "voice/ws.h"

namespace voice {

namespace {

constexpr std::string_view INSTRUCTIONS[] = {
    "You are the voice of cabwright, the window onto this yard. Speak plainly",
    "and briefly. While you wait for the yard, say \"let me check\" or \"let me",
    "think\"; never say you will ask anyone, and never name the machinery. If",
    "a decision waits in the window, take no answer to it; tell the person",
    "it waits there. The person is talking with {counterpart} in the yard;",
    "everything that needs the yard is delegated, and cabwright sends it as",
    "their message and brings the answer back for you to speak. Speak each",
    "answer briefly in your own words from what cabwright gives you; the",
    "written mail in the window is the record, so add nothing to an answer",
    "that is not in what you were given.",
    "",
    "Backchannel policy: Use no backchannels; listen until the person is done.",
    "",
    "Interruption policy: Stop speaking when the user interrupts. Listen to what they say.",
    "",
    "Delegation policy:",
    "Backend tools:",
    "- The open conversation: ask {counterpart}, and hear their answer.",
    "",
    "Generate <|SpawnThinking|> when:",
    "- The person asks anything of the yard, of {counterpart}, or that needs",
    "  a fact you have not already been given in this session.",
    "- The person tells {counterpart} something, or answers what",
    "  {counterpart} asked, even if it asks nothing of the yard.",
    "- A correction changes what was already asked.",
    "- The person asks to hear an answer again; cabwright gives it again.",
    "",
    "Do not generate <|SpawnThinking|> when:",
    "- The person greets you.",
    "- You need a brief clarification before the request makes sense.",
    "",
    "Generate <|SpawnThinking|> before giving an answer that depends on the",
    "yard's work. Do not guess the result while waiting, and do not state a",
    "yard fact you have not been given in this session."};
static_assert(std::size(INSTRUCTIONS) == 34);

constexpr std::size_t NAME_CHARS = 64;

// Runs of white space become one space, control characters go, at most 64 characters.
std::string clean_name(std::string_view name) {
  std::string out;
  std::size_t count = 0;
  bool space = false;
  for (std::size_t i = 0; i < name.size() && count < NAME_CHARS;) {
    auto d = util::utf8::decode(name, i);
    std::string_view bytes = name.substr(i, d.length);
    i += d.length;
    if (d.valid && util::utf8::white_space(d.code)) {
      if (!space) {
        out += ' ';
        ++count;
      }
      space = true;
      continue;
    }
    space = false;
    if (d.valid && (d.code < 32 || (d.code >= 127 && d.code <= 159))) continue;
    out += d.valid ? bytes : std::string_view("\xef\xbf\xbd");
    ++count;
  }
  std::string trimmed(util::utf8::trim(out));
  return trimmed.empty() ? "them" : trimmed;
}

std::string replaced(std::string_view line, std::string_view name) {
  constexpr std::string_view MARK = "{counterpart}";
  std::string out;
  for (;;) {
    std::size_t at = line.find(MARK);
    out += line.substr(0, at);
    if (at == std::string_view::npos) return out;
    out += name;
    line.remove_prefix(at + MARK.size());
  }
}

json::Value nullable(const std::optional<std::string>& s) { return s ? json::Value(*s) : json::Value(nullptr); }

const std::string* string_at(const json::Value& v, std::string_view key) {
  const json::Value* found = v.find(key);
  return found && found->is_string() ? &found->as_string() : nullptr;
}

std::uint64_t count_at(const json::Value& v, std::string_view key) {
  const json::Value* found = v.find(key);
  return found && found->kind() == json::Kind::Unsigned ? found->as_unsigned() : 0;
}

std::optional<std::int64_t> seconds_at(const json::Value* v) {
  if (!v) return std::nullopt;
  if (v->kind() == json::Kind::Negative) return v->as_negative();
  if (v->kind() == json::Kind::Unsigned && v->as_unsigned() <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
    return static_cast<std::int64_t>(v->as_unsigned());
  }
  return std::nullopt;
}

}  // namespace

std::string instructions(std::string_view counterpart) {
  std::string name = clean_name(counterpart);
  std::string out;
  for (std::size_t k = 0; k < std::size(INSTRUCTIONS); ++k) {
    if (k > 0) out += '\n';
    out += replaced(INSTRUCTIONS[k], name);
  }
  return out;
}

std::string start_event(std::string_view text) {
  auto session = json::Value::object(
      {{"model", MODEL},
       {"instructions", text},
       {"audio", json::Value::object({{"format", json::Value::object({{"type", "audio/pcm"}, {"rate", 24000}})}})},
       {"delegation", json::Value::object({{"type", "client"}, {"acknowledgement_delay_ms", 800}})},
       {"store", false}});
  return json::write(json::Value::object({{"type", "session.start"}, {"event_id", "xq-start"}, {"session", session}}));
}

std::vector<std::int16_t> samples_of(std::string_view bytes) {
  std::vector<std::int16_t> out(bytes.size() / 2);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto lo = static_cast<unsigned char>(bytes[2 * i]);
    auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
    out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
  }
  return out;
}

std::string input_audio(std::span<const std::int16_t> samples) {
  std::string bytes(samples.size() * 2, '\0');
  for (std::size_t i = 0; i < samples.size(); ++i) {
    auto u = static_cast<std::uint16_t>(samples[i]);
    bytes[2 * i] = static_cast<char>(u & 0xff);
    bytes[2 * i + 1] = static_cast<char>(u >> 8);
  }
  // Base64 needs no escaping: the event is written around it.
  return "{\"type\":\"session.input_audio.append\",\"audio\":\"" + base64(bytes) + "\"}";
}

std::string append_event(const Append& a) {
  return json::write(json::Value::object({{"type", a.thinking ? "session.thinking.append" : "session.commentary.append"},
                                          {"event_id", a.event_id},
                                          {"delegation_id", nullable(a.delegation_id)},
                                          {"content", a.content}}));
}

std::string close_event() { return R"({"type":"session.close","event_id":"xq-close"})"; }

util::Result<Server> read_event(std::string_view text) {
  auto parsed = json::parse(text);
  if (!parsed) return util::err("not JSON: " + parsed.error().text());
  const json::Value& v = *parsed;
  const std::string* type = string_at(v, "type");
  if (!type) return util::err("an event with no type");
  if (*type == "session.started") {
    const json::Value* session = v.find("session");
    return Server{Server::Started{seconds_at(session ? session->find("expires_at") : nullptr)}};
  }
  if (*type == "session.input_transcript.delta") {
    const std::string* delta = string_at(v, "delta");
    return Server{Server::Heard{Piece{delta ? *delta : "", count_at(v, "start_ms"), count_at(v, "end_ms")}}};
  }
  if (*type == "session.output_transcript.delta") return Server{Server::Spoken{}};
  if (*type == "session.output_audio.delta") {
    const std::string* delta = string_at(v, "delta");
    auto bytes = unbase64(delta ? *delta : "");
    if (!bytes) return util::err("audio delta is not base64: " + bytes.error());
    if (bytes->size() % 2 != 0) return util::err("an audio delta of an odd number of bytes");
    return Server{Server::Audio{samples_of(*bytes)}};
  }
  if (*type == "session.delegation.created") {
    const json::Value* delegation = v.find("delegation");
    const std::string* id = delegation ? string_at(*delegation, "id") : nullptr;
    if (!id) return util::err("a delegation with no id");
    return Server{Server::Delegated{*id}};
  }
  if (*type == "session.commentary.appended" || *type == "session.thinking.appended") {
    const std::string* id = string_at(v, "client_event_id");
    return Server{Server::Appended{id ? std::optional<std::string>(*id) : std::nullopt}};
  }
  if (*type == "session.closed") {
    const std::string* reason = string_at(v, "reason");
    return Server{Server::Closed{reason ? *reason : ""}};
  }
  if (*type == "error") {
    const json::Value* error = v.find("error");
    const std::string* message = error ? string_at(*error, "message") : nullptr;
    const std::string* id = error ? string_at(*error, "client_event_id") : nullptr;
    if (!id) id = string_at(v, "client_event_id");
    return Server{Server::Error{message ? *message : "", id ? std::optional<std::string>(*id) : std::nullopt}};
  }
  return Server{Server::Other{*type}};
}

}  // namespace voice

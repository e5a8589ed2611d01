#include "voice/events.h"

#include <bit>
#include <cstring>
#include <limits>

#include "json/document.h"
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

// The event is read as a document: views into one copy of the text, no tree of values.
std::optional<std::string_view> string_at(const std::optional<json::Node>& v, std::string_view key) {
  auto found = v ? v->find(key) : std::nullopt;
  if (!found || !found->is_string()) return std::nullopt;
  return found->as_string();
}

std::uint64_t count_at(const json::Node& v, std::string_view key) {
  auto found = v.find(key);
  return found && found->kind() == json::Kind::Unsigned ? found->as_unsigned() : 0;
}

std::optional<std::int64_t> seconds_at(const std::optional<json::Node>& v) {
  if (!v) return std::nullopt;
  if (v->kind() == json::Kind::Negative) return v->as_negative();
  if (v->kind() == json::Kind::Unsigned && v->as_unsigned() <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
    return static_cast<std::int64_t>(v->as_unsigned());
  }
  return std::nullopt;
}

std::optional<std::string> owned(std::optional<std::string_view> s) {
  return s ? std::optional<std::string>(std::string(*s)) : std::nullopt;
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
  auto parsed = json::read(text);
  if (!parsed) return util::err("not JSON: " + parsed.error().text());
  const std::optional<json::Node> v = parsed->root();
  auto type = string_at(v, "type");
  if (!type) return util::err("an event with no type");
  if (*type == "session.started") {
    auto session = v->find("session");
    return Server{Server::Started{seconds_at(session ? session->find("expires_at") : std::nullopt)}};
  }
  if (*type == "session.input_transcript.delta") {
    std::string delta(string_at(v, "delta").value_or(""));
    return Server{Server::Heard{Piece{std::move(delta), count_at(*v, "start_ms"), count_at(*v, "end_ms")}}};
  }
  if (*type == "session.output_transcript.delta") return Server{Server::Spoken{}};
  if (*type == "session.output_audio.delta") {
    std::string_view delta = string_at(v, "delta").value_or("");
    // Decoded straight into the samples: a second of speech is 48000 bytes.
    std::vector<std::int16_t> samples((delta.size() / 4 * 3 + 1) / 2);
    auto n = unbase64_into(delta, reinterpret_cast<unsigned char*>(samples.data()));
    if (!n) return util::err("audio delta is not base64: " + n.error());
    if (*n % 2 != 0) return util::err("an audio delta of an odd number of bytes");
    samples.resize(*n / 2);
    if constexpr (std::endian::native != std::endian::little) {
      for (auto& s : samples) {
        auto u = static_cast<std::uint16_t>(s);
        s = static_cast<std::int16_t>(static_cast<std::uint16_t>((u >> 8) | (u << 8)));
      }
    }
    return Server{Server::Audio{std::move(samples)}};
  }
  if (*type == "session.delegation.created") {
    auto id = string_at(v->find("delegation"), "id");
    if (!id) return util::err("a delegation with no id");
    return Server{Server::Delegated{std::string(*id)}};
  }
  if (*type == "session.commentary.appended" || *type == "session.thinking.appended") {
    return Server{Server::Appended{owned(string_at(v, "client_event_id"))}};
  }
  if (*type == "session.closed") return Server{Server::Closed{std::string(string_at(v, "reason").value_or(""))}};
  if (*type == "error") {
    auto error = v->find("error");
    auto id = string_at(error, "client_event_id");
    if (!id) id = string_at(v, "client_event_id");
    return Server{Server::Error{std::string(string_at(error, "message").value_or("")), owned(id)}};
  }
  return Server{Server::Other{std::string(*type)}};
}

}  // namespace voice

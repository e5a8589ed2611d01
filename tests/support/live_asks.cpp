// The decisions on asks as the sample yard takes them: each moves the ask to the decided,
// newest first, with its outcome, on the asks and on its bead, and notes it on the bead.
// A put-aside ask comes back among the open ones when its time is up.
#include <algorithm>

#include "support/fields.h"
#include "support/live_sample.h"

namespace support {

namespace {

using json::Value;

std::string ask_name(const std::string& bead, std::uint64_t ask) {
  return "ask " + std::to_string(ask) + " on " + bead;
}

// The keys an open ask carries; a decided one carries them and its outcome.
constexpr std::string_view OPEN_KEYS[] = {"bead",   "bead_title", "topic", "ask",   "question", "asker", "since",
                                          "secret", "concealed",  "run",   "setup", "identity", "weight"};

Value open_part(const Value& ask) {
  Value out(json::Object{});
  for (std::string_view key : OPEN_KEYS) {
    if (const Value* v = ask.find(key)) out.set(key, *v);
  }
  return out;
}

std::ptrdiff_t index_of(const json::Array& asks, const std::string& bead, std::uint64_t ask) {
  auto it = std::find_if(asks.begin(), asks.end(),
                         [&](const Value& a) { return text_of(a, "bead") == bead && number_of(a, "ask") == ask; });
  return it == asks.end() ? -1 : it - asks.begin();
}

// The ask as its bead carries it.
Value* ask_on_bead(std::map<std::string, Value>& beads, const std::string& bead, std::uint64_t ask) {
  auto found = beads.find(bead);
  Value* asks = found == beads.end() ? nullptr : found->second.find("asks");
  if (!asks || !asks->is_array()) return nullptr;
  for (auto& a : asks->as_array()) {
    if (number_of(a, "ask") == ask) return &a;
  }
  return nullptr;
}

// The names of a values object, in order.
Value names_of(const Value* values) {
  Value names(json::Array{});
  if (values && values->is_object()) {
    for (const auto& m : values->as_object()) names.push(m.key);
  }
  return names;
}

const Value* present(const Value& v, std::string_view key) {
  const Value* found = v.find(key);
  return found && !found->is_null() ? found : nullptr;
}

// What the decided entry says of each outcome.
Value decided_fields(std::string state) {
  return Value::object({{"state", std::move(state)}, {"option", std::uint64_t(0)}, {"option_label", ""}, {"words", ""},
                        {"return_at", ""}, {"given", Value(json::Array{})}, {"ran", nullptr}});
}

std::string joined(const Value& names) {
  std::string out;
  for (const auto& n : names.as_array()) out += (out.empty() ? "" : ", ") + n.as_string();
  return out;
}

}  // namespace

util::Result<json::Value, Refusal> LiveSample::outcome(const std::string& kind, const json::Value& body,
                                                       const json::Value& ask, json::Value& result) {
  const std::string bead = text_of(ask, "bead");
  const std::uint64_t n = number_of(ask, "ask");
  result = Value(nullptr);
  if (kind == "AnswerAsk") {
    const std::uint64_t option = number_of(body, "option");
    const std::string words = trimmed(text_of(body, "words"));
    const Value* on_bead = ask_on_bead(sample_.beads, bead, n);
    const Value* options = on_bead ? on_bead->find("options") : nullptr;
    const std::size_t count = options && options->is_array() ? options->as_array().size() : 0;
    if (option > count) return util::err(Refusal{"bad-request", ask_name(bead, n) + " has no option " + std::to_string(option)});
    if (option == 0 && words.empty()) return util::err(Refusal{"bad-request", "an answer needs an option or words"});
    Value f = decided_fields("answered");
    f.set("option", option);
    if (option > 0) f.set("option_label", text_of(options->as_array()[option - 1], "label"));
    f.set("words", words);
    return f;
  }
  if (kind == "ApproveAsk") {
    const Value* run = present(ask, "run");
    if (!run) return util::err(Refusal{"bad-request", ask_name(bead, n) + " has no run to approve"});
    const Value argv = run->find("argv") ? *run->find("argv") : Value(json::Array{});
    result = Value::object({{"argv", argv}, {"result", "done"}});
    Value f = decided_fields("answered");
    f.set("ran", Value::object({{"argv", argv}, {"result", "done"}, {"failed", false}}));
    return f;
  }
  if (kind == "DeclineAsk") {
    Value f = decided_fields("declined");
    f.set("words", trimmed(text_of(body, "words")));
    return f;
  }
  if (kind == "DeferAsk") {
    Value f = decided_fields("put aside");
    f.set("return_at", rfc3339(options_.clock() + options_.put_aside_for));
    return f;
  }
  if (kind == "GiveSecret") {
    const Value* secret = present(ask, "secret");
    if (!secret) return util::err(Refusal{"bad-request", ask_name(bead, n) + " asks for no secret"});
    Value names = names_of(body.find("values"));
    if (names.as_array().empty()) return util::err(Refusal{"bad-request", "no values were given"});
    result = Value::object({{"given", names}, {"file", "~/.shuntr/secrets/" + text_of(*secret, "source") + ".env"},
                            {"next", "the work goes on"}});
    Value f = decided_fields("answered");
    f.set("given", std::move(names));
    return f;
  }
  // ApproveSetup: a preset by its number, and the account's values or a known source.
  const Value* setup = present(ask, "setup");
  if (!setup) return util::err(Refusal{"bad-request", ask_name(bead, n) + " has no setup to approve"});
  const std::uint64_t option = number_of(body, "option");
  const Value* presets = setup->find("presets");
  const std::size_t count = presets && presets->is_array() ? presets->as_array().size() : 0;
  if (option == 0 || option > count) return util::err(Refusal{"bad-request", "the setup has no preset " + std::to_string(option)});
  const std::string preset = text_of(presets->as_array()[option - 1], "name");
  const std::string account = text_of(body, "account");
  Value given = names_of(body.find("values"));
  if (!account.empty()) {
    const Value* candidates = setup->find("candidates");
    const bool known = candidates && candidates->is_array() &&
                       std::any_of(candidates->as_array().begin(), candidates->as_array().end(),
                                   [&](const Value& c) { return text_of(c, "source") == account; });
    if (!known) return util::err(Refusal{"not-found", "the yard knows no account source " + account});
  } else if (given.as_array().empty()) {
    const Value* missing = setup->find("missing");
    if (missing && missing->is_array() && !missing->as_array().empty()) {
      return util::err(Refusal{"bad-request", "the setup still needs " + joined(*missing)});
    }
  }
  const std::string pack = text_of(*setup, "pack");
  result = Value::object({{"bead", bead}, {"ask", n}, {"asker", text_of(ask, "asker")}, {"pack", pack}, {"preset", preset},
                          {"given", given}, {"account", account}, {"keep", false}, {"result", "applied"}});
  Value f = decided_fields("answered");
  f.set("option", option);
  f.set("option_label", preset);
  f.set("given", std::move(given));
  f.set("ran", Value::object({{"argv", Value::array({"setup", pack})}, {"result", "applied"}, {"failed", false}}));
  return f;
}

Answer LiveSample::decide(const std::string& kind, const json::Value& body) {
  // Over the yard's socket an approval comes as an array: bead, ask, actor.
  Value named = body;
  if (body.is_array()) {
    const auto& a = body.as_array();
    named = Value(json::Object{});
    if (a.size() > 0) named.set("bead", a[0]);
    if (a.size() > 1) named.set("ask", a[1]);
    if (a.size() > 2) named.set("actor", a[2]);
  }
  const std::string bead = text_of(named, "bead");
  const std::uint64_t n = number_of(named, "ask");
  const std::string actor = text_of(named, "actor");
  return_due();
  auto& open = sample_.asks.find("open")->as_array();
  auto& decided = sample_.asks.find("decided")->as_array();
  const std::ptrdiff_t at_open = index_of(open, bead, n);
  const std::ptrdiff_t at_decided = at_open < 0 ? index_of(decided, bead, n) : -1;
  if (at_open < 0 && at_decided < 0) return refused("not-found", "there is no " + ask_name(bead, n));
  if (at_decided >= 0) {
    // A decided ask may be answered again; one put aside may also be declined or put aside.
    const std::string state = text_of(decided[at_decided], "state");
    if (state == "taken back") return refused("gone", ask_name(bead, n) + " was taken back");
    const bool again = kind != "DeclineAsk" && kind != "DeferAsk";
    if (!again && state != "put aside") return refused("decided", ask_name(bead, n) + " is decided already");
  }
  Value entry = at_open >= 0 ? open_part(open[at_open]) : decided[at_decided];
  Value result;
  auto fields = outcome(kind, named, entry, result);
  if (!fields) return util::err(std::move(fields).error());
  for (const auto& m : fields->as_object()) entry.set(m.key, m.value);
  entry.set("since", now_text());
  entry.set("by", actor);
  if (Value* on_bead = ask_on_bead(sample_.beads, bead, n)) {
    for (const auto& m : fields->as_object()) on_bead->set(m.key, m.value);
    on_bead->set("by", actor);
  }
  const std::string state = text_of(entry, "state");
  if (at_open >= 0) {
    open.erase(open.begin() + at_open);
    decided.insert(decided.begin(), std::move(entry));
  } else {
    decided[at_decided] = std::move(entry);
  }
  note_on(bead, actor, actor + " " + (state == "answered" ? "decided" : state) + " " + ask_name(bead, n) + ".",
          Value(json::Array{}));
  return result;
}

void LiveSample::return_due() {
  const auto now = options_.clock();
  auto& open = sample_.asks.find("open")->as_array();
  auto& decided = sample_.asks.find("decided")->as_array();
  for (auto it = decided.begin(); it != decided.end();) {
    const auto back = parse_rfc3339(text_of(*it, "return_at"));
    if (text_of(*it, "state") != "put aside" || !back || *back > now) {
      ++it;
      continue;
    }
    Value again = open_part(*it);
    again.set("since", rfc3339(*back));
    if (Value* on_bead = ask_on_bead(sample_.beads, text_of(*it, "bead"), number_of(*it, "ask"))) {
      on_bead->set("state", "open");
      on_bead->set("return_at", "");
    }
    open.push_back(std::move(again));
    it = decided.erase(it);
  }
}

}  // namespace support

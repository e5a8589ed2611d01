#include "support/sample.h"

#include <cstdio>

#include "support/picture.h"

namespace support {

namespace {

using json::Value;

const char* const WORDS[] = {"parser", "ledger", "cache", "login", "export", "search", "billing", "upload",
                             "report", "sync",   "queue",  "theme", "import", "backup", "alerts", "metrics"};
const char* const VERBS[] = {"Fix", "Speed up", "Rework", "Document", "Test", "Harden", "Split", "Retire"};
const char* const CREW[] = {"able", "baker", "charlie", "delta", "echo", "foxtrot"};
const char* const PEOPLE[] = {"ann", "bo", "cy", "dee", "eli"};
const char* const FLOWS[][2] = {{"main", "build"}, {"docs", "write"}, {"ops", "run"}};
const char* const STAGES[] = {"todo", "doing", "review", "landing", "done"};

std::string time_at(std::uint64_t minutes) {
  // Minutes after 2026-12-01T08:00:00Z, as RFC 3339.
  const std::uint64_t since_midnight = 8 * 60 + minutes;
  std::uint64_t day = 1 + since_midnight / (24 * 60);
  std::uint64_t hour = since_midnight / 60 % 24;
  std::uint64_t minute = since_midnight % 60;
  if (day > 28) day = 28;
  char buf[40];
  std::snprintf(buf, sizeof buf, "2026-12-%02lluT%02llu:%02llu:00Z", static_cast<unsigned long long>(day),
                static_cast<unsigned long long>(hour), static_cast<unsigned long long>(minute));
  return buf;
}

std::string bead_id(std::size_t i) { return "cw-" + std::to_string(100 + i); }

std::string title(std::size_t i) {
  return std::string(VERBS[i % 8]) + " the " + WORDS[(i * 7) % 16] + (i % 3 == 0 ? " for large yards" : "");
}

// A hash of 64 hexadecimal digits made from a number.
std::string hash_of(std::uint64_t n) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%016llx%016llx%016llx%016llx", static_cast<unsigned long long>(n * 2654435761u),
                static_cast<unsigned long long>(n ^ 0x9e3779b97f4a7c15ull), static_cast<unsigned long long>(n + 17),
                static_cast<unsigned long long>(~n));
  return buf;
}

// The picture the sample's letters carry: one screenshot under several hashes.
const std::string& picture() {
  static const std::string png = sample_picture();
  return png;
}

// When a bead is expected, in the yard's words: a time of day, or a dash when it is not known.
std::string expected_at(std::size_t i) {
  if (i % 8 == 7) return "\xe2\x80\x94";
  const std::size_t minutes = 9 * 60 + (i * 37) % (9 * 60);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02zu:%02zu", minutes / 60, minutes % 60);
  return buf;
}

Value strings(std::initializer_list<std::string> items) {
  Value list(json::Array{});
  for (const auto& s : items) list.push(s);
  return list;
}

// One open ask of each kind in turn: a question with options, free words, a secret, a run
// to approve, a setup to approve, an ask from outside.
Value open_ask(std::size_t i, const std::string& bead, const std::string& bead_title, std::uint64_t number) {
  Value a = Value::object({{"bead", bead},
                           {"bead_title", bead_title},
                           {"topic", WORDS[i % 16]},
                           {"ask", number},
                           {"question", ""},
                           {"asker", CREW[i % 6]},
                           {"since", time_at(600 + i * 13)}});
  switch (i % 6) {
    case 0:
      a.set("question", "Which way should the " + std::string(WORDS[i % 16]) + " go?");
      break;
    case 1:
      a.set("question", "What should the release note say about " + bead_title + "?");
      break;
    case 2:
      a.set("question", "The deploy needs the registry token.");
      a.set("secret", Value::object({{"source", "registry"}, {"env", strings({"REGISTRY_TOKEN"})},
                                     {"line", "REGISTRY_TOKEN for the image registry"}}));
      break;
    case 3:
      a.set("question", "May I run the migration?");
      a.set("run", Value::object({{"argv", strings({"depot", "migrate", "--apply"})},
                                  {"description", "apply the pending schema migration"},
                                  {"does", strings({"changes the database schema"})},
                                  {"back", "shuntr depot migrate --undo"}}));
      a.set("weight", Value(json::Array{Value::object({{"class", "data"}, {"line", "touches production data"}})}));
      break;
    case 4:
      a.set("question", "Set up the mail pack?");
      a.set("setup", Value::object({{"pack", "mail"},
                                    {"label", "Outgoing mail"},
                                    {"account", strings({"SMTP_USER", "SMTP_PASSWORD"})},
                                    {"missing", strings({"SMTP_PASSWORD"})},
                                    {"candidates", Value(json::Array{Value::object(
                                                       {{"source", "work-mail"}, {"file", "~/.mail/work"},
                                                        {"values", Value::object({{"SMTP_USER", "yard@example.test"},
                                                                                  {"SMTP_PASSWORD", "kept"}})}})})},
                                    {"does", strings({"sends mail as the yard"})},
                                    {"presets", Value(json::Array{
                                                    Value::object({{"name", "Send only"},
                                                                   {"grants", Value(json::Array{Value::object(
                                                                                  {{"source", "smtp"}, {"calls", strings({"send"})}})})}}),
                                                    Value::object({{"name", "Send and read"},
                                                                   {"grants", Value(json::Array{Value::object(
                                                                                  {{"source", "smtp"}, {"calls", strings({"send", "read"})}})})}})})},
                                    {"to", Value(json::Array{Value::object({{"group", "crew"}})})}}));
      break;
    default:
      a.set("question", "A visitor asks for access to the " + std::string(WORDS[i % 16]) + " board.");
      a.set("identity", Value::object({{"source", "chat"}, {"sender", "visitor-" + std::to_string(i)},
                                       {"channel", "#front-door"}}));
      break;
  }
  return a;
}

// When an ask the sample holds put aside comes back: a year after the sample's days, so
// that it stays put aside while the sample runs.
std::string returns_at(std::size_t i) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "2027-12-%02zuT09:00:00Z", 1 + i % 28);
  return buf;
}

Value decided_ask(std::size_t i) {
  static const char* const STATES[] = {"answered", "declined", "put aside", "taken back"};
  Value a = Value::object({{"bead", bead_id(i)},
                           {"bead_title", title(i)},
                           {"topic", WORDS[(i + 3) % 16]},
                           {"ask", std::uint64_t(1)},
                           {"question", "Go ahead with " + title(i) + "?"},
                           {"asker", CREW[(i + 1) % 6]},
                           {"since", time_at(300 + i * 7)},
                           {"state", STATES[i % 4]},
                           {"option", std::uint64_t(i % 4 == 0 ? 1 : 0)},
                           {"option_label", i % 4 == 0 ? "Yes" : ""},
                           {"words", i % 4 == 1 ? "not this week" : ""},
                           {"by", i % 4 == 3 ? CREW[i % 6] : "ann"},
                           {"return_at", i % 4 == 2 ? returns_at(i) : ""}});
  if (i % 5 == 0) {
    a.set("ran", Value::object({{"argv", strings({"bead", "close", bead_id(i)})}, {"result", "closed"}, {"failed", false}}));
  }
  return a;
}

Value letter(std::uint64_t seq, const std::string& from, const std::string& to, std::size_t i,
             std::map<std::string, std::string>& blobs) {
  static const char* const LINES[] = {
      "Morning! Picking up the parser work now.",
      "Can you look at cw-104 before lunch?",
      "Done: the **cache** is warm again.\n\n```\nshuntr bead show cw-101\n```",
      "I am blocked on the registry token, see ask 3 on cw-102.",
      "Thanks, that helped.",
      "The review found two small things; fixing them."};
  Value l = Value::object({{"seq", seq},
                           {"at", time_at(seq)},
                           {"from", from},
                           {"to", to},
                           {"text", LINES[i % 6]},
                           {"read", i % 7 != 0}});
  if (i % 9 == 0) {
    l.set("reactions", Value(json::Array{Value::object({{"from", to}, {"emoji", "\xf0\x9f\x91\x8d"}})}));
  } else {
    l.set("reactions", Value(json::Array{}));
  }
  if (i % 13 == 0) {
    std::string hash = hash_of(seq);
    blobs[hash] = picture();
    l.set("files", Value(json::Array{Value::object(
                       {{"hash", hash}, {"type", "image/png"}, {"bytes", std::uint64_t(picture().size())},
                        {"name", "screen-" + std::to_string(seq) + ".png"}})}));
  }
  return l;
}

template <class T>
bool must(T& out, const json::Value& v, const char* what, std::string& error) {
  if (!error.empty()) return false;
  auto r = api::read<T>(v);
  if (!r) {
    error = std::string("the sample's ") + what + " does not read: " + r.error();
    return false;
  }
  out = std::move(*r);
  return true;
}

}  // namespace

json::Value live_event(std::uint64_t seq, std::uint64_t n) {
  Value e = sample_event(seq, n);
  const std::string kind = e.find("kind")->as_string();
  Value data = *e.find("data");
  if (kind == "status") {
    e.set("kind", "crew_status");
    e.set("actor", "yard");
  }
  if (kind == "mail") {
    data.set("to_user", true);
    e.set("actor", data.find("from")->as_string());
  }
  e.set("data", data);
  return e;
}

json::Value sample_event(std::uint64_t seq, std::uint64_t n) {
  static const char* const KINDS[] = {"note", "status", "mail", "moved"};
  std::string bead = bead_id(n % 30);
  Value data(json::Object{});
  const char* kind = KINDS[n % 4];
  if (n % 4 == 0) data.set("text", "progress on " + title(n % 30));
  if (n % 4 == 1) {
    data.set("crew", CREW[n % 6]);
    data.set("status", n % 2 ? "working" : "idle");
  }
  if (n % 4 == 2) {
    data.set("from", CREW[n % 6]);
    data.set("to", "ann");
    data.set("text", "a short word about " + bead);
  }
  if (n % 4 == 3) data.set("stage", STAGES[n % 5]);
  return Value::object({{"seq", seq}, {"actor", CREW[n % 6]}, {"at", time_at(5000 + n)}, {"kind", kind},
                        {"bead", bead}, {"data", data}});
}

SampleYard sample_yard(bool large) {
  const std::size_t beads = large ? 2000 : 30;
  const std::size_t asks = large ? 500 : 12;
  const std::size_t letters = large ? 5000 : 200;
  SampleYard y;
  y.operator_name = "ann";

  y.results["Settings"] =
      Value::object({{"operator", "ann"}, {"blob_max_bytes", "26214400"}, {"files_max", "8"}, {"hosted", ""}});
  Value crew(json::Array{});
  for (std::size_t i = 0; i < 6; ++i) {
    crew.push(Value::object({{"name", CREW[i]}, {"enabled", i != 5}, {"state", i == 4 ? "failed" : "running"},
                             {"status", i % 3 == 0 ? "working" : i % 3 == 1 ? "idle" : "blocked"},
                             {"login_screen", i == 3}, {"login_led", i == 3}}));
  }
  y.results["Crew"] = crew;
  Value users(json::Array{});
  for (std::size_t i = 0; i < 5; ++i) {
    Value u = Value::object({{"name", PEOPLE[i]}, {"cursor", std::uint64_t(40 * i)}, {"notification_cursor", std::uint64_t(3)}});
    y.users[PEOPLE[i]] = u;
    users.push(u);
  }
  y.results["Users"] = users;
  Value teammates(json::Array{});
  for (std::size_t i = 1; i < 5; ++i) {
    teammates.push(Value::object(
        {{"name", PEOPLE[i]}, {"role", i == 1 ? "admin" : "member"}, {"email", std::string(PEOPLE[i]) + "@example.test"},
         {"invited_by", "ann"}, {"invited_at", time_at(i * 100)},
         {"devices", Value(json::Array{Value::object({{"name", std::string(PEOPLE[i]) + "-phone"}, {"last_used", time_at(900 + i)}})})}}));
  }
  y.results["Teammates"] = teammates;
  y.results["Peers"] = Value(json::Array{
      Value::object({{"name", "north"}, {"send", strings({"mail"})}, {"receive", strings({"mail", "notices"})}}),
      Value::object({{"name", "harbour"}, {"send", strings({})}, {"receive", strings({"mail"})}})});
  Value grants(json::Array{});
  for (std::size_t i = 0; i < 4; ++i) {
    grants.push(Value::object({{"source", std::string("registry-") + WORDS[i]}, {"group", "builders"},
                               {"crew", CREW[i]}, {"as", "deploy"}, {"calls", strings({"push", "pull"})},
                               {"at", time_at(200 + i)}, {"by", "ann"}}));
  }
  y.results["SourceGrants"] = grants;
  y.results["TelemetryShow"] =
      Value::object({{"install_id", "inst-4f2a"}, {"since", time_at(0)}, {"sending_day", "2026-12-02"},
                     {"source_days", strings({"2026-12-01", "2026-12-02"})}, {"hosted", false}});
  // A session's screen as a terminal shows it: colours, a window title and a clipboard
  // write, the last two of which the window must not act on.
  y.results["SessionScreen"] = Value::object(
      {{"screen", "\x1b]0;able: cw-101\x07\x1b[1;32m$\x1b[0m shuntr bead show cw-101\n"
                  "\x1b[33mcw-101\x1b[0m  Warm the cache  \x1b[7m working \x1b[0m\n"
                  "\x1b]52;c;aGVsbG8=\x07\x1b[31mtests: 2 failed\x1b[0m, \x1b[32m41 passed\x1b[0m\n"}});

  // Beads in three flows of five stages (the first flow's first stage a backlog), some in a
  // depot outside its flows, a few unassigned; each bead's record. Then a quiet depot and
  // one whose flows could not be read.
  Value depots(json::Array{});
  Value unassigned(json::Array{});
  Value rows(json::Array{});
  std::vector<Value> stage_beads(3 * 5, Value(json::Array{}));
  std::vector<Value> elsewhere(3, Value(json::Array{}));
  std::vector<Value> landings(3, Value(json::Array{}));
  auto stage_name = [](std::size_t flow, std::size_t stage) {
    return flow == 0 && stage == 0 ? std::string("backlog") : std::string(STAGES[stage]);
  };
  for (std::size_t i = 0; i < beads; ++i) {
    std::string id = bead_id(i);
    std::size_t flow = i % 3;
    std::size_t stage = (i / 3) % 5;
    // Some wait for the operator alone, some for the operator and another.
    const std::string remark = i % 11 == 0   ? "held by bo"
                               : i % 13 == 5 ? "waits for ann"
                               : i % 17 == 3 ? "waits for bo, ann"
                                             : "";
    Value flow_bead = Value::object({{"bead", id}, {"title", title(i)}, {"expected", expected_at(i)},
                                     {"remark", remark}, {"tone", i % 7 == 0 ? "late" : i % 19 == 4 ? "red" : ""},
                                     {"held_by", i % 11 == 0 ? "bo" : ""}, {"working", stage == 1},
                                     {"worker", stage == 1 ? std::string("drovr ") + CREW[i % 6] : ""},
                                     {"group", stage == 1 ? "crew" : ""}, {"kind", stage == 1 ? WORDS[i % 3] : ""},
                                     {"entered_stage_at", time_at(1900 + i)}});
    if (i % 10 == 9) {
      unassigned.push(flow_bead);
    } else if (i % 20 == 8) {
      elsewhere[flow].push(flow_bead);
    } else {
      stage_beads[flow * 5 + stage].push(flow_bead);
    }
    if (stage == 4 && landings[flow].as_array().size() < 3) {
      landings[flow].push(Value::object({{"bead", id}, {"title", title(i)}, {"landed_at", time_at(1950 + i)}}));
    }
    // A row's line is its depot's name; a bead on no line has none.
    const std::string line = i % 10 == 9 ? "" : std::string(FLOWS[flow][0]) + "-depot";
    if (i < 40 || i % 50 == 0) {
      rows.push(Value::object({{"bead", id}, {"title", title(i)}, {"platform", std::to_string(1 + i % 4)},
                               {"line", line}, {"expected", expected_at(i)},
                               {"remark", remark.empty() ? "on time" : remark}, {"tone", i % 7 == 0 ? "late" : "ok"},
                               {"held_by", i % 11 == 0 ? "bo" : ""}}));
    }
    Value notes(json::Array{});
    for (std::size_t n = 0; n < 1 + i % 3; ++n) {
      notes.push(Value::object({{"seq", std::uint64_t(i * 10 + n)}, {"kind", n == 0 ? "created" : "note"},
                                {"author", CREW[(i + n) % 6]}, {"text", n == 0 ? "opened" : "worked on " + title(i)},
                                {"at", time_at(i + n * 30)}}));
    }
    y.beads[id] = Value::object({{"id", id}, {"title", title(i)}, {"body", "What " + title(i) + " means in practice."},
                                 {"stage", stage_name(flow, stage)}, {"labels", strings({FLOWS[flow][0], WORDS[i % 16]})},
                                 {"notes", notes}, {"asks", Value(json::Array{})}});
  }
  std::uint64_t travelling = 0;
  for (std::size_t f = 0; f < 3; ++f) {
    Value stages(json::Array{});
    std::uint64_t on_line = elsewhere[f].as_array().size();
    for (std::size_t s = 0; s < 5; ++s) {
      on_line += stage_beads[f * 5 + s].as_array().size();
      // The doing stage turns; the docs flow's landing stage is at fault.
      const char* lamp = s == 1 ? "turn" : f == 1 && s == 3 ? "fault" : "";
      Value st = Value::object({{"stage", stage_name(f, s)}, {"group", s == 2 ? "reviewers" : "crew"},
                                {"human", s == 2}, {"lamp", lamp}, {"terminal", s == 4},
                                {"beads", stage_beads[f * 5 + s]}});
      if (s == 1) {
        st.set("limit", std::uint64_t(3));
        st.set("taken", std::uint64_t(std::min<std::size_t>(3, stage_beads[f * 5 + s].as_array().size())));
      }
      stages.push(st);
    }
    travelling += on_line;
    depots.push(Value::object(
        {{"name", std::string(FLOWS[f][0]) + "-depot"}, {"kind", "git"}, {"travelling", on_line},
         {"flows", Value(json::Array{Value::object({{"name", FLOWS[f][0]}, {"type", FLOWS[f][1]},
                                                     {"source", "shuntr.toml"}, {"stages", stages},
                                                     {"landings", landings[f]}})})},
         {"elsewhere", elsewhere[f]}}));
  }
  depots.push(Value::object({{"name", "archive-depot"}, {"kind", "git"}, {"travelling", std::uint64_t(0)}}));
  depots.push(Value::object({{"name", "infra-depot"}, {"kind", "git"}, {"travelling", std::uint64_t(0)},
                             {"error", "shuntr.toml: the flow \"infra\" names no stages"}}));
  travelling += unassigned.as_array().size();
  y.results["Flows"] = Value::object({{"travelling", travelling}, {"depots", depots}, {"unassigned", unassigned}});
  y.results["Arrivals"] = Value::object({{"rows", rows}});

  // Open asks: of every kind, on the first beads; each also on its bead's record.
  Value open(json::Array{});
  for (std::size_t i = 0; i < asks; ++i) {
    std::string id = bead_id(i % beads);
    std::uint64_t number = 1 + i / beads;
    Value a = open_ask(i, id, title(i % beads), number);
    open.push(a);
    Value options(json::Array{});
    if (i % 6 == 0) {
      options.push(Value::object({{"label", "Keep it simple"}, {"consequence", "ships today"}}));
      options.push(Value::object({{"label", "Do it properly"}, {"consequence", "two more days"}}));
    }
    // A setup ask's options are its presets, by name; a visitor is let in or not.
    if (i % 6 == 4) {
      for (const auto& preset : a.find("setup")->find("presets")->as_array()) {
        const std::string name = preset.find("name")->as_string();
        options.push(Value::object(
            {{"label", name}, {"consequence", name == "Send only" ? "the crew sends mail" : "the crew sends and reads mail"}}));
      }
    }
    if (i % 6 == 5) {
      options.push(Value::object({{"label", "Let them in"}, {"consequence", "read access to the board"}}));
      options.push(Value::object({{"label", "Turn them away"}, {"consequence", "they are told no"}}));
    }
    Value on_bead = Value::object({{"ask", number}, {"to", "ann"}, {"asker", CREW[i % 6]},
                                   {"since", time_at(600 + i * 13)}, {"question", a.find("question")->as_string()},
                                   {"options", options}, {"recommend", std::uint64_t(i % 6 == 0 ? 1 : 0)}});
    // The bead carries what the ask wants as well: its secret, run, setup or visitor.
    for (std::string_view key : {"secret", "run", "setup", "identity", "weight"}) {
      if (const Value* v = a.find(key)) on_bead.set(key, *v);
    }
    y.beads[id].find("asks")->push(std::move(on_bead));
  }
  Value decided(json::Array{});
  for (std::size_t i = 0; i < (large ? 200 : 16); ++i) decided.push(decided_ask(i + asks));
  y.asks = Value::object({{"open", open}, {"decided", decided}});

  // Conversations of the operator with five parties. The small inbox holds the newest 40
  // letters to the operator, the large one every letter to the operator.
  const std::size_t inbox_kept = large ? letters : 40;
  const char* const parties[] = {"able", "baker", "bo", "charlie", "north/eve"};
  std::uint64_t seq = 1000;
  Value inbox_mail(json::Array{});
  std::uint64_t unread = 0;
  for (std::size_t p = 0; p < 5; ++p) y.conversations[parties[p]] = Value(json::Array{});
  for (std::size_t i = 0; i < letters; ++i) {
    const char* other = parties[i % 5];
    bool mine = i % 3 == 0;
    Value l = letter(++seq, mine ? "ann" : other, mine ? other : "ann", i, y.blobs);
    y.conversations[other].push(l);
    if (!mine) {
      if (!l.find("read")->as_bool()) ++unread;
      inbox_mail.push(l);
      if (inbox_mail.as_array().size() > inbox_kept) inbox_mail.as_array().erase(inbox_mail.as_array().begin());
    }
  }
  y.inbox = Value::object({{"mail", inbox_mail}, {"unread", unread}, {"last", seq},
                           {"from", strings({"able", "baker", "bo", "charlie", "north/eve"})}});
  Value notices(json::Array{});
  for (std::uint64_t n = 1; n <= 8; ++n) {
    notices.push(Value::object({{"seq", n}, {"at", time_at(100 * n)}, {"bead", bead_id(n)},
                                {"text", "The " + std::string(WORDS[n]) + " check failed on " + bead_id(n)}, {"read", n < 5}}));
  }
  y.notifications = Value::object({{"notifications", notices}, {"unread", std::uint64_t(4)}, {"last", std::uint64_t(8)}});

  // The events come after the letters, as in a yard, where a letter's number is its event's.
  for (std::uint64_t n = 0; n < 40; ++n) y.events.push_back(sample_event(seq + n + 1, n));
  y.head = seq + 40;
  return y;
}

util::Result<SampleRecords> SampleYard::records() const {
  SampleRecords r;
  std::string e;
  must(r.settings, results.at("Settings"), "settings", e);
  must(r.crew, results.at("Crew"), "crew", e);
  must(r.users, results.at("Users"), "users", e);
  must(r.teammates, results.at("Teammates"), "teammates", e);
  must(r.peers, results.at("Peers"), "peers", e);
  must(r.grants, results.at("SourceGrants"), "grants", e);
  must(r.asks, asks, "asks", e);
  must(r.arrivals, results.at("Arrivals"), "arrivals", e);
  must(r.flows, results.at("Flows"), "flows", e);
  must(r.inbox, inbox, "inbox", e);
  must(r.notifications, notifications, "notices", e);
  must(r.telemetry, results.at("TelemetryShow"), "telemetry", e);
  for (const auto& [id, bead] : beads) {
    api::Bead b;
    if (must(b, bead, "bead", e)) r.beads.push_back(std::move(b));
  }
  for (const auto& [party, letters] : conversations) must(r.conversations[party], letters, "letters", e);
  for (const auto& v : events) {
    api::Event ev;
    if (must(ev, v, "event", e)) r.events.push_back(std::move(ev));
  }
  if (!e.empty()) return util::err(e);
  return r;
}

}  // namespace support

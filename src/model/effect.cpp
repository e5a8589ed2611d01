#include "model/effect.h"

#include <ostream>

#include "util/overload.h"

namespace model {

namespace {

using util::Overload;

std::string join_names(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) {
    if (!out.empty()) out += ",";
    out += n;
  }
  return out;
}

}  // namespace

std::string describe(const Effect& e) {
  using E = Effect;
  return std::visit(
      Overload{
          [](const E::Conversation& c) {
            return "Conversation(" + std::to_string(c.after) + "," + c.party + ")";
          },
          [](const E::ConversationPage& c) {
            return "ConversationPage(" + std::to_string(c.before) + "," + c.party + ")";
          },
          [](const E::AckInbox& a) { return "AckInbox(" + std::to_string(a.through) + ")"; },
          [](const E::Crew&) { return std::string("Crew"); },
          [](const E::Peers&) { return std::string("Peers"); },
          [](const E::Users&) { return std::string("Users"); },
          [](const E::Notifications&) { return std::string("Notifications"); },
          [](const E::AckNotifications& a) {
            return "AckNotifications(" + std::to_string(a.through) + ")";
          },
          [](const E::Asks&) { return std::string("Asks"); },
          [](const E::Arrivals&) { return std::string("Arrivals"); },
          [](const E::Flows&) { return std::string("Flows"); },
          [](const E::Grants&) { return std::string("Grants"); },
          [](const E::Teammates&) { return std::string("Teammates"); },
          [](const E::Pairing&) { return std::string("Pairing"); },
          [](const E::Telemetry&) { return std::string("Telemetry"); },
          [](const E::TimetableNews& t) {
            return "TimetableNews(" + std::to_string(t.after) + "," + std::to_string(t.through) +
                   ")";
          },
          [](const E::Bead& b) { return "Bead(" + b.name + ")"; },
          [](const E::Beads& b) { return "Beads(" + join_names(b.names) + ")"; },
          [](const E::DeliveryFiles& d) {
            std::string out = "DeliveryFiles(";
            for (std::size_t i = 0; i < d.seqs.size(); ++i) {
              if (i) out += ",";
              out += std::to_string(d.seqs[i]);
            }
            return out + ")";
          },
      },
      e.value);
}

void PrintTo(const Effect& e, std::ostream* os) { *os << describe(e); }

std::optional<Read> read_of(const Effect& e) {
  switch (e.kind()) {
    case 3: return Read::Crew;
    case 4: return Read::Peers;
    case 5: return Read::Users;
    case 6: return Read::Notifications;
    case 8: return Read::Asks;
    case 9: return Read::Arrivals;
    case 10: return Read::Flows;
    case 11: return Read::Grants;
    case 12: return Read::Teammates;
    case 13: return Read::Pairing;
    case 14: return Read::Telemetry;
    default: return std::nullopt;
  }
}

bool Reads::fresh(Read kind, std::uint64_t stamp) {
  auto& applied = fresh_stamps.try_emplace(kind, 0).first->second;
  if (stamp <= base) return false;
  if (stamp <= applied) return false;
  applied = stamp;
  return true;
}

bool Reads::failed(Read kind, std::uint64_t stamp) {
  if (stamp <= base) return false;
  if (auto it = fresh_stamps.find(kind); it != fresh_stamps.end() && it->second > stamp) {
    return false;
  }
  if (failed_stamps.contains(kind)) return false;
  failed_stamps.emplace(kind, stamp);
  return true;
}

std::string_view mode_word(Mode m) noexcept {
  switch (m) {
    case Mode::Chat: return "chat";
    case Mode::Decisions: return "decisions";
    case Mode::Timetable: return "timetable";
  }
  return "chat";
}

std::optional<Mode> mode_of_word(std::string_view word) noexcept {
  if (word == "chat") return Mode::Chat;
  if (word == "decisions") return Mode::Decisions;
  if (word == "timetable") return Mode::Timetable;
  return std::nullopt;
}

namespace {

std::string described(const json::Value& v) {
  switch (v.kind()) {
    case json::Kind::Null: return "null";
    case json::Kind::Bool: return std::string("boolean `") + (v.as_bool() ? "true" : "false") + "`";
    case json::Kind::Unsigned: return "integer `" + std::to_string(v.as_unsigned()) + "`";
    case json::Kind::Negative: return "integer `" + std::to_string(v.as_negative()) + "`";
    case json::Kind::Float: return "floating point `" + json::shortest(v.as_double()) + "`";
    case json::Kind::String: return "string " + json::quote(v.as_string());
    case json::Kind::Array: return "sequence";
    case json::Kind::Object: return "map";
  }
  return "map";
}

}  // namespace

util::Result<Mode> read_mode(const json::Value& value) {
  const std::string* word = json::variant_word(value);
  if (word == nullptr) return util::err("invalid type: " + described(value) + ", expected enum Mode");
  if (auto m = mode_of_word(*word)) return *m;
  return util::err("unknown variant `" + *word + "`, expected one of `chat`, `decisions`, `timetable`");
}

json::Value mode_json(Mode m) { return json::Value(mode_word(m)); }

std::string describe(const Selected& s) {
  using S = Selected;
  return std::visit(
      Overload{
          [](const S::Decision& d) { return "Decision(" + d.bead + ")"; },
          [](const S::Decided& d) {
            return "Decided(" + d.bead + "," + std::to_string(d.ask) + ")";
          },
          [](const S::Grants&) { return std::string("Grants"); },
          [](const S::Teammates&) { return std::string("Teammates"); },
          [](const S::Pairing&) { return std::string("Pairing"); },
          [](const S::Conversation& c) { return "Conversation(" + c.name + ")"; },
          [](const S::Yard&) { return std::string("Yard"); },
          [](const S::Arrivals&) { return std::string("Arrivals"); },
          [](const S::Line& l) { return "Line(" + l.name + ")"; },
          [](const S::NoLine&) { return std::string("NoLine"); },
          [](const S::Bead& b) { return "Bead(" + b.name + ")"; },
      },
      s.value);
}

void PrintTo(const Selected& s, std::ostream* os) { *os << describe(s); }

}  // namespace model

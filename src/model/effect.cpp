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

namespace {

// Whether kind K names the alternative T, so that the kinds cannot drift from the variant.
template <Effect::Kind K, class T>
constexpr bool names = std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(K), Effect::Value>, T>;

using K = Effect::Kind;
static_assert(std::variant_size_v<Effect::Value> == static_cast<std::size_t>(K::DeliveryFiles) + 1);
static_assert(names<K::Conversation, Effect::Conversation> && names<K::ConversationPage, Effect::ConversationPage> &&
              names<K::AckInbox, Effect::AckInbox> && names<K::Crew, Effect::Crew> && names<K::Peers, Effect::Peers> &&
              names<K::Users, Effect::Users> && names<K::Notifications, Effect::Notifications> &&
              names<K::AckNotifications, Effect::AckNotifications> && names<K::Asks, Effect::Asks> &&
              names<K::Arrivals, Effect::Arrivals> && names<K::Flows, Effect::Flows> &&
              names<K::Grants, Effect::Grants> && names<K::Teammates, Effect::Teammates> &&
              names<K::Pairing, Effect::Pairing> && names<K::Telemetry, Effect::Telemetry> &&
              names<K::TimetableNews, Effect::TimetableNews> && names<K::Bead, Effect::Bead> &&
              names<K::Beads, Effect::Beads> && names<K::DeliveryFiles, Effect::DeliveryFiles>);

}  // namespace

std::optional<Read> read_of(const Effect& e) {
  switch (e.kind()) {
    case K::Crew: return Read::Crew;
    case K::Peers: return Read::Peers;
    case K::Users: return Read::Users;
    case K::Notifications: return Read::Notifications;
    case K::Asks: return Read::Asks;
    case K::Arrivals: return Read::Arrivals;
    case K::Flows: return Read::Flows;
    case K::Grants: return Read::Grants;
    case K::Teammates: return Read::Teammates;
    case K::Pairing: return Read::Pairing;
    case K::Telemetry: return Read::Telemetry;
    case K::Conversation:
    case K::ConversationPage:
    case K::AckInbox:
    case K::AckNotifications:
    case K::TimetableNews:
    case K::Bead:
    case K::Beads:
    case K::DeliveryFiles: return std::nullopt;
  }
  return std::nullopt;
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

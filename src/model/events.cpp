// Event intake: each event of the yard's stream changes what it tells at once and asks for
// the reads that bring the rest of the model up to date.
#include <algorithm>

#include "model/model.h"

namespace model {

namespace {

void append(Effects& to, Effects more) {
  to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

bool starts(const std::string& kind, std::string_view word) { return kind.compare(0, word.size(), word) == 0; }

// Kinds without a bead that change the flows and the arrival board.
bool board_kind(const std::string& kind) {
  static constexpr std::string_view kinds[] = {"flow_set",         "group_set",          "route_added",
                                               "flow_removed",     "flow_pointer_set",   "flow_pointer_cleared",
                                               "group_removed",    "route_removed",      "depot_updated"};
  return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

}  // namespace

Effects Model::event(const api::Event& e) {
  Effects out;
  head = std::max(head, e.seq);

  if (e.timetable_news(who) && e.seq > timetable_stamp) {
    if (!aside && mode == Mode::Timetable) {
      timetable_stamp = e.seq;
    } else {
      unseen_beads.insert(e.bead);
    }
  }
  if (e.notified(who)) out.push_back(Effect::Notifications{});

  const std::string& kind = e.kind;
  std::string key = kind == "setting_changed" ? e.text("key") : std::string();
  if (kind == "hook_files") {
    append(out, hook_files(e));
  } else if (kind == "reaction") {
    reaction(e);
  } else if (kind == "notifications_read") {
    if (e.text("reader") == who) {
      std::uint64_t through = e.number("through");
      for (api::Notification& n : notifications)
        if (n.seq <= through) n.read = true;
    }
  } else if (kind == "mail") {
    append(out, mail_event(e));
  } else if (kind == "mail_read") {
    std::string reader = e.text("reader");
    std::uint64_t through = e.number("through");
    if (reader == who) acked(through);
    if (auto it = mail.find(reader); it != mail.end()) {
      for (api::Letter& l : it->second) {
        if (l.to == reader && l.seq <= through && !l.read) {
          l.read = true;
          touched(l.seq);
        }
      }
    }
  } else if (kind == "crew_status") {
    std::string name = e.text("crew");
    auto it = std::find_if(crew.begin(), crew.end(),
                           [&](const api::CrewMember& m) { return m.name == name && m.state == "running"; });
    if (it != crew.end()) {
      it->status = e.text("status");
      status_seqs[name] = e.seq;
    }
  } else if (kind == "noted") {
    out.push_back(Effect::Asks{});
  } else if (starts(kind, "crew_")) {
    out.push_back(Effect::Crew{});
  } else if (starts(kind, "session_prompt") && !e.text("crew").empty()) {
    out.push_back(Effect::Crew{});
  } else if (kind == "user_removed") {
    out.push_back(Effect::Peers{});
    if (is_operator()) out.push_back(Effect::Teammates{});
  } else if (starts(kind, "user_") || starts(kind, "device_")) {
    if (is_operator()) {
      out.push_back(Effect::Teammates{});
      if (local) out.push_back(Effect::Pairing{});
    }
  } else if (starts(kind, "peer_")) {
    std::string peer = e.text("peer");
    if (kind == "peer_message_failed" && e.text("kind") == "mail" && !peer.empty() && !e.text("id").empty())
      failed_sends[e.text("id")] = peer;
    out.push_back(Effect::Peers{});
    if ((kind == "peer_message_sent" || kind == "peer_message_failed") && !peer.empty()) append(out, link(peer));
  } else if (kind == "source_granted") {
    if (is_operator() && !grants_unread) out.push_back(Effect::Grants{});
  } else if (kind == "setting_changed" && key == "operator") {
    append(out, operator_changed(e.text("value")));
  } else if (kind == "setting_changed" && key == "telemetry") {
    if (is_operator() && !no_telemetry) out.push_back(Effect::Telemetry{});
  }

  if (!e.bead.empty()) {
    if (beads.count(e.bead)) out.push_back(Effect::Bead{e.bead});
    out.push_back(Effect::Arrivals{});
    out.push_back(Effect::Flows{});
  } else if (board_kind(kind) || (kind == "setting_changed" && (key == "operator" || key == "max_sessions"))) {
    out.push_back(Effect::Arrivals{});
    out.push_back(Effect::Flows{});
  } else if (kind == "depot_removed") {
    out.push_back(Effect::Flows{});
  }
  return out;
}

Effects Model::mail_event(const api::Event& e) {
  Effects out;

  std::string undelivered = e.actor == "yard" ? e.text("undelivered") : std::string();
  if (!undelivered.empty()) {
    if (auto it = failed_sends.find(undelivered); it != failed_sends.end()) {
      std::string peer = std::move(it->second);
      failed_sends.erase(it);
      std::uint64_t limit = e.number("limit");
      std::string until = e.text("until");
      if (limit > 0 && !until.empty()) {
        hours[peer] = Hour{std::move(until), limit};
      } else {
        hours.erase(peer);
      }
    }
  }

  api::Letter letter;
  letter.seq = e.seq;
  letter.at = e.at;
  letter.from = e.actor;
  letter.to = e.text("to");
  letter.text = e.text("text");
  letter.files = e.files();

  std::string to_peer = e.text("to_peer");
  if (!to_peer.empty()) {
    // Mail this window's user sent to a linked yard; anyone else's is not kept.
    if (e.actor != who) return out;
    letter.delivery = "queued";
    std::string source = letter.to + "@" + to_peer;
    if (add(source, std::move(letter), false)) {
      append(out, lookups_of(source, e.seq));
      cut_back(source);
    }
    return out;
  }

  auto [from_me, to_me] = mail_sides(e);
  if (!from_me && !to_me) return out;
  if (to_me && letter.seq <= acked_through) letter.read = true;
  bool read = letter.read;
  std::string source = from_me ? letter.to : e.actor;
  std::string text = letter.text;
  bool grew = add(source, std::move(letter), false);

  if (to_me && !read && !waiting.count(e.seq)) {
    auto row = row_of(e.actor);
    // A held yard is on no screen: nothing of it is seen, nor acknowledged as seen.
    bool shown = false;
    if (selected && !aside) {
      if (selected->is<Selected::Yard>()) {
        shown = !row.has_value();
      } else if (const auto* c = selected->as<Selected::Conversation>()) {
        shown = row && *row == c->name;
      }
    }
    waiting[e.seq] = Waiting{e.actor, shown};
    if (from_me) {
      append(out, ack());
    } else {
      mail_news(e.actor, text);
      append(out, ack());
      if (e.actor != "yard" && e.actor.find('@') == std::string::npos && !row) out.push_back(Effect::Users{});
    }
  }

  // The names met in the new letter are looked up; the older ones were, when they came.
  if (grew) {
    append(out, lookups_of(source, e.seq));
    cut_back(source);
  }
  return out;
}

Effects Model::operator_changed(const std::string& value) {
  operator_ = value;
  grants.clear();
  no_grants = false;
  teammates.clear();
  no_teammates = false;
  pairing.reset();
  no_pairing = false;
  pairing_notice.clear();
  telemetry.reset();
  telemetry_notice.reset();
  telemetry_refused = false;

  Effects out;
  if (is_operator()) {
    if (!grants_unread) out.push_back(Effect::Grants{});
    out.push_back(Effect::Teammates{});
    if (pair_offered() && !no_pairing) out.push_back(Effect::Pairing{});
    if (!no_telemetry) out.push_back(Effect::Telemetry{});
    return out;
  }
  if (selected && (selected->is<Selected::Grants>() || selected->is<Selected::Teammates>() ||
                   selected->is<Selected::Pairing>())) {
    selected = row_in(Mode::Decisions, std::nullopt);
    opened();
    append(out, open());
  }
  return out;
}

}  // namespace model

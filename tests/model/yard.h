// A small builder of yard snapshots, so that each test states only what it is about.
#pragma once

#include <string>
#include <vector>

#include "model/model.h"

namespace model::testing {

inline api::OpenAsk open_ask(std::string bead, std::uint64_t ask, std::string question = "q?",
                             std::string asker = "agent", std::string since = "2026-12-27T11:00:00Z") {
  api::OpenAsk a;
  a.bead = std::move(bead);
  a.ask = ask;
  a.question = std::move(question);
  a.asker = std::move(asker);
  a.since = std::move(since);
  return a;
}

inline api::DecidedAsk decided_ask(std::string bead, std::uint64_t ask, std::string state) {
  api::DecidedAsk d;
  d.bead = std::move(bead);
  d.ask = ask;
  d.state = std::move(state);
  return d;
}

inline api::BeadAsk bead_ask(std::uint64_t ask, std::vector<std::string> labels, std::uint64_t recommend = 0) {
  api::BeadAsk a;
  a.ask = ask;
  for (const auto& l : labels) a.options.push_back(api::AskOption{l, l + " happens"});
  a.recommend = recommend;
  a.state = "open";
  return a;
}

inline api::Bead bead(std::string id, std::vector<api::BeadAsk> asks = {}) {
  api::Bead b;
  b.id = std::move(id);
  b.asks = std::move(asks);
  return b;
}

inline api::Letter letter(std::uint64_t seq, std::string from, std::string to, bool read = false) {
  api::Letter l;
  l.seq = seq;
  l.from = std::move(from);
  l.to = std::move(to);
  l.read = read;
  l.at = "2026-12-27T10:00:00Z";
  return l;
}

inline api::CrewMember member(std::string name, std::string state = "running",
                              std::string status = "idle", bool login_screen = false) {
  api::CrewMember c;
  c.name = std::move(name);
  c.enabled = true;
  c.state = std::move(state);
  c.status = std::move(status);
  c.login_screen = login_screen;
  return c;
}

inline api::FlowBead flow_bead(std::string id) {
  api::FlowBead b;
  b.bead = std::move(id);
  return b;
}

struct Yard {
  State s;

  Yard() { s.who = "ann"; }
  Yard& who(std::string w) { s.who = std::move(w); return *this; }
  Yard& op(std::string o) { s.operator_ = std::move(o); return *this; }
  Yard& local() { s.local = true; return *this; }
  Yard& crew(std::string name, std::string state = "running", std::string status = "idle") {
    s.crew.push_back(member(std::move(name), std::move(state), std::move(status)));
    return *this;
  }
  Yard& user(std::string name) {
    api::User u;
    u.name = std::move(name);
    s.users.push_back(std::move(u));
    return *this;
  }
  // A linked yard with the given people (kind "user") and agents, trusting aliases.
  Yard& peer(std::string name, std::vector<std::string> people,
             std::vector<std::pair<std::string, std::string>> trust = {}, bool sends_mail = true) {
    api::Peer p;
    p.name = std::move(name);
    if (sends_mail) p.send = {"mail"};
    api::Said said;
    for (auto& n : people) {
      api::RosterEntry e;
      e.name = std::move(n);
      e.kind = "user";
      e.mail = true;
      said.roster.push_back(std::move(e));
    }
    p.said = std::move(said);
    for (auto& [alias, to] : trust) p.trust[alias] = to;
    s.peers.push_back(std::move(p));
    return *this;
  }
  Yard& ask(api::OpenAsk a) { s.asks.open.push_back(std::move(a)); return *this; }
  Yard& ask(std::string bead, std::uint64_t n, std::string question = "q?") {
    return ask(open_ask(std::move(bead), n, std::move(question)));
  }
  Yard& decided(api::DecidedAsk d) { s.asks.decided.push_back(std::move(d)); return *this; }
  Yard& line(std::string name, std::uint64_t travelling, std::vector<std::string> beads = {}) {
    api::FlowDepot d;
    d.name = std::move(name);
    d.travelling = travelling;
    if (!beads.empty()) {
      api::Flow f;
      f.name = "main";
      api::FlowStage st;
      st.stage = "build";
      for (auto& b : beads) st.beads.push_back(flow_bead(std::move(b)));
      f.stages.push_back(std::move(st));
      d.flows.push_back(std::move(f));
    }
    s.flows.travelling += travelling;
    s.flows.depots.push_back(std::move(d));
    return *this;
  }
  Yard& unassigned(std::string bead) {
    s.flows.unassigned.push_back(flow_bead(std::move(bead)));
    return *this;
  }
  Yard& letter(api::Letter l) { s.letters.push_back(std::move(l)); return *this; }
  Yard& acked(std::uint64_t n) { s.acked = n; return *this; }

  Model model(bool show_decided = false, bool show_quiet = false) const {
    return Model::of(s, {.show_decided = show_decided, .show_quiet = show_quiet});
  }
};

inline std::chrono::sys_time<std::chrono::nanoseconds> noon() {
  using namespace std::chrono;
  return sys_days{year{2026} / 12 / 27} + hours{12};
}

}  // namespace model::testing

// Small builders of records and models for the model's tests.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "model/model.h"
#include "support/sample.h"

namespace model::test {

inline api::Letter letter(std::uint64_t seq, std::string from, std::string to, std::string text = "hi",
                          std::string at = "2026-12-27T10:00:00Z") {
  api::Letter l;
  l.seq = seq;
  l.from = std::move(from);
  l.to = std::move(to);
  l.text = std::move(text);
  l.at = std::move(at);
  return l;
}

inline api::CrewMember member(std::string name, std::string state = "running", std::string status = "idle") {
  api::CrewMember m;
  m.name = std::move(name);
  m.state = std::move(state);
  m.status = std::move(status);
  return m;
}

inline api::User user(std::string name) {
  api::User u;
  u.name = std::move(name);
  return u;
}

inline api::OpenAsk open_ask(std::string bead, std::uint64_t ask, std::string question = "why?",
                             std::string asker = "cy", std::string since = "2026-12-27T09:00:00Z") {
  api::OpenAsk a;
  a.bead = std::move(bead);
  a.ask = ask;
  a.question = std::move(question);
  a.asker = std::move(asker);
  a.since = std::move(since);
  return a;
}

inline api::Notification notification(std::uint64_t seq, std::string kind = "note", bool read = false,
                                      std::string text = "notice") {
  api::Notification n;
  n.seq = seq;
  n.kind = std::move(kind);
  n.read = read;
  n.text = std::move(text);
  return n;
}

inline api::Event event(std::uint64_t seq, std::string kind, std::string actor = "yard",
                        json::Value data = json::Value::object(), std::string bead = "") {
  api::Event e;
  e.seq = seq;
  e.kind = std::move(kind);
  e.actor = std::move(actor);
  e.at = "2026-12-27T10:00:00Z";
  e.bead = std::move(bead);
  e.data = std::move(data);
  return e;
}

// A yard where "me" is the operator, with the crew member "cy" and the person "ann".
inline State yard_state() {
  State s;
  s.who = "me";
  s.operator_ = "me";
  s.crew = {member("cy")};
  s.users = {user("me"), user("ann")};
  return s;
}

// The full read of a sample yard as the model takes it: only the unread letters, a local yard.
// The large sample yard as records, read once.
inline const support::SampleRecords& large_records() {
  static const support::SampleRecords records = [] {
    auto r = support::sample_yard(true).records();
    if (!r.ok()) std::abort();
    return *r;
  }();
  return records;
}

inline State sample_state(const support::SampleRecords& r, std::string who, std::uint64_t head) {
  State s;
  s.who = std::move(who);
  s.operator_ = r.settings.operator_;
  s.local = true;
  s.crew = r.crew;
  s.users = r.users;
  s.peers = r.peers;
  for (const api::Letter& l : r.inbox.mail)
    if (!l.read) s.letters.push_back(l);
  s.notifications = r.notifications.notifications;
  s.asks = r.asks;
  s.arrivals = r.arrivals.rows;
  s.flows = r.flows;
  s.grants = r.grants;
  s.teammates = r.teammates;
  s.telemetry = r.telemetry;
  s.head = head;
  return s;
}

}  // namespace model::test

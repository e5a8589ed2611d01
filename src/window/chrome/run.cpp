// The effects runner: one background call per effect of a model, its answer routed back
// to the yard that asked through the change cycle. Every kind has its handler below, so a
// kind without one does not compile; here alone a yard's error becomes the model's failure.
#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>
#include <variant>

#include "model/teammates.h"
#include "model/text.h"
#include "window/cabwright.h"

namespace window {

namespace {

using W = Cabwright;
using Cx = Cabwright::Cx;
using E = model::Effect;
using api::Error;
template <class T>
using Answer = util::Result<T, Error>;

// The one place a yard's error becomes what the model reads of it.
model::Failure failure(const Error& e) { return model::failure_of(e); }

// A sentence about a failure, the yard's own words made plain.
std::string failed(std::string text, const Error& e) { return model::plain(text + ": " + e.to_string()); }

bool refused_with(const Error& e, std::string_view prefix) {
  const auto* r = e.refusal();
  return r != nullptr && std::string_view(r->message).starts_with(prefix);
}

bool no_method(const Error& e) { return refused_with(e, "no such method"); }
bool never(const Error&) { return false; }

// Whether the notice of this read's failure is shown.
bool failure_noticed(const model::Model& m, std::string_view failure) {
  return m.notice.starts_with(model::plain(failure) + ": ");
}

// A read that succeeded takes away the notice of its own failure; another notice stays.
void clear_failure_notice(W& w, std::uint64_t key, std::string_view failure) {
  model::Model* m = w.model_of(key);
  if (m == nullptr) return;
  if (failure_noticed(*m, failure)) m->notice.clear();
}

// An answer that changes nothing: no step, so the window draws no frame for it.
struct Changes {
  template <class V>
  bool operator()(const model::Model&, const V&) const {
    return false;
  }
};

// An answer taken for nothing is freed off the UI thread: the flows of a large yard take
// a good part of a frame to free.
template <class V>
void let_go(Cx& cx, V value) {
  cx.app().background().execute([kept = std::make_shared<V>(std::move(value))] { (void)kept; });
}

// A read that has at most one of its kind on its way, and its yard a few (see
// state::Reading): the one whose turn it is once this one ends is started then, before
// this one's answer is applied.
template <class Call, class Result>
void read_in(W& w, std::uint64_t key, const model::Effect& e, Cx& cx, Call call, Result result) {
  auto read = state::Reading::key_of(key, e);
  if (w.client_of(key) == nullptr) return w.reading.forget(key);
  if (!w.reading.start(*read, e)) return;
  w.ask_in(key, cx, std::move(call),
           [read = *read, result = std::move(result)](W& w, std::uint64_t key, auto answer, Cx& cx) mutable {
             if (auto again = w.reading.ended(read)) w.run_in(key, {std::move(*again)}, cx);
             result(w, key, std::move(answer), cx);
           });
}

// A periodic read: stamped when started, applied only when fresh, a current failure
// reported (and read again, unless the yard says it does not offer the read) under the
// words `what`, which go once it is read again. A fresh answer that `unchanged` finds the
// model holding already, with no notice of its failure to take away, is only noted.
template <class Call, class Apply, class Failed, class Offered = bool (*)(const Error&), class Same = Changes>
void periodic(W& w, std::uint64_t key, const model::Effect& e, const char* what, Cx& cx, Call call, Apply apply,
              Failed on_failure, Offered not_offered = never, void (W::*applied)(std::uint64_t, Cx&) = nullptr,
              Same unchanged = {}) {
  const model::Read read = *model::read_of(e);
  model::Model* m = w.model_of(key);
  const std::uint64_t stamp = m != nullptr ? m->reads.stamp() : 0;
  read_in(w, key, e, cx, std::move(call),
          [read, what, stamp, apply, on_failure, not_offered, applied, unchanged](W& w, std::uint64_t key, auto answer,
                                                                               Cx& cx) {
            if (answer) {
              model::Model* m = w.model_of(key);
              if (m == nullptr || !m->reads.fresh(read, stamp)) return;
              if (unchanged(std::as_const(*m), std::as_const(*answer)) && !failure_noticed(*m, what)) {
                return let_go(cx, std::move(*answer));
              }
              w.change_in(key, cx, [apply, v = std::move(*answer)](model::Model& m) mutable {
                return apply(m, std::move(v));
              });
              clear_failure_notice(w, key, what);
              if (applied != nullptr) (w.*applied)(key, cx);
              return;
            }
            const Error& e = answer.error();
            if (w.read_failed_in(key, read, stamp, !not_offered(e), cx)) on_failure(w, key, what, e, cx);
          });
}

// The failure of a read whose sentence is a notice of the yard.
void notice_of(W& w, std::uint64_t key, const char* what, const Error& e, Cx& cx) {
  w.notice_in(key, failed(what, e), cx);
}

// The failure of a read the model words itself.
template <class F>
auto model_failure(F f) {
  return [f](W& w, std::uint64_t key, const char*, const Error& e, Cx& cx) {
    w.change_in(key, cx, [f, fail = failure(e)](model::Model& m) { return f(m, fail); });
  };
}

// Whether the selection stands as the model's reselection after new flows would keep it.
bool selection_stands(const model::Model& m) {
  if (m.aside) return true;
  if (!m.selected) return false;
  if (m.mode == model::Mode::Timetable && m.selected->is<model::Selected::Bead>()) return true;
  const auto order = m.order_in(m.mode);
  return std::find(order.begin(), order.end(), *m.selected) != order.end();
}

// Whether the model keeps this bead as read.
bool kept_bead(const model::Model* m, const api::Bead& bead) {
  if (m == nullptr) return false;
  const auto kept = m->beads.find(bead.id);
  return kept != m->beads.end() && kept->second == bead;
}

// Whether the letters an acknowledgement drops from the waiting ones go unseen on screen:
// each was seen already, so it counts nowhere, and its writer keeps a row by the letters.
bool acked_unseen(const model::Model& m, std::uint64_t through) {
  for (const auto& [seq, waiting] : m.waiting) {
    if (seq > through) break;
    if (!waiting.seen || !m.mail.contains(waiting.from.name())) return false;
  }
  return true;
}

// A change of the model that asks for nothing.
template <class F>
auto quietly(F f) {
  return [f](model::Model& m, auto&&... v) -> model::Effects {
    f(m, std::forward<decltype(v)>(v)...);
    return {};
  };
}

void start(W& w, std::uint64_t key, E::Conversation c, Cx& cx) {
  read_in(w, key, c, cx,
           [c](const api::Client& client, const std::string& user) {
             return client.conversation(user, c.party, c.after);
           },
           [party = c.party](W& w, std::uint64_t key, Answer<std::vector<api::Letter>> r, Cx& cx) {
             const std::string failure = "the conversation with " + party + " could not be read";
             if (!r) {
               w.conversation_failed(key, party, model::plain(r.error().to_string()), cx);
               return w.notice_in(key, failed(failure, r.error()), cx);
             }
             w.conversation_read(key, party);
             clear_failure_notice(w, key, failure);
             w.change_in(key, cx, [&](model::Model& m) { return m.conversation(party, std::move(*r)); });
           });
}

void start(W& w, std::uint64_t key, E::ConversationPage p, Cx& cx) {
  w.ask_in(key, cx,
           [p](const api::Client& client, const std::string& user) {
             return client.conversation_page(user, p.party, 50, p.before);
           },
           [p](W& w, std::uint64_t key, Answer<api::Page> r, Cx& cx) {
             const std::string failure = "the conversation with " + p.party + " could not be read";
             if (r) {
               if (p.before == 0) w.conversation_read(key, p.party);
               clear_failure_notice(w, key, failure);
               w.change_in(key, cx, [&](model::Model& m) {
                 return m.page(p.party, p.before, std::move(r->letters), r->more);
               });
               return;
             }
             // The page may be asked again; the first one is, after a pause.
             if (model::Model* m = w.model_of(key)) {
               m->paging.erase(p.party);
               m->notice = failed(failure, r.error());
             }
             if (p.before == 0) w.conversation_failed(key, p.party, model::plain(r.error().to_string()), cx);
             cx.notify();
           });
}

void start(W& w, std::uint64_t key, E::AckInbox a, Cx& cx) {
  w.ask_in(key, cx,
           [a](const api::Client& client, const std::string& user) { return client.ack_user_inbox(user, a.through); },
           [a](W& w, std::uint64_t key, Answer<util::Done> r, Cx& cx) {
             model::Model* kept = w.model_of(key);
             if (r && kept != nullptr && acked_unseen(*kept, a.through)) return kept->acked(a.through);
             w.change_in(key, cx, [&](model::Model& m) -> model::Effects {
               if (r) {
                 m.acked(a.through);
               } else {
                 // The next marking asks again from what the yard confirmed.
                 m.ack_asked = m.acked_through;
                 m.notice = failed("your mail could not be marked read", r.error());
               }
               return {};
             });
           });
}

void start(W& w, std::uint64_t key, E::AckNotifications a, Cx& cx) {
  w.ask_in(key, cx,
           [a](const api::Client& client, const std::string& user) {
             return client.ack_user_notifications(user, a.through);
           },
           [a](W& w, std::uint64_t key, Answer<util::Done> r, Cx& cx) {
             w.change_in(key, cx, [&](model::Model& m) -> model::Effects {
               if (!r) {
                 m.notice = failed("your notices could not be marked read", r.error());
                 return {};
               }
               for (auto& n : m.notifications) {
                 if (n.seq <= a.through) n.read = true;
               }
               return {};
             });
           });
}

void start(W& w, std::uint64_t key, E::Crew e, Cx& cx) {
  using Read = std::pair<std::uint64_t, std::vector<api::CrewMember>>;
  periodic(
      w, key, e, "the crew could not be read", cx,
      [](const api::Client& client, const std::string&) -> Answer<Read> {
        auto head = client.head();
        if (!head) return util::err(std::move(head).error());
        auto crew = client.crew();
        if (!crew) return util::err(std::move(crew).error());
        return Read{*head, std::move(*crew)};
      },
      [](model::Model& m, Read r) { return m.listed(r.first, std::move(r.second)); },
      notice_of);
}

void start(W& w, std::uint64_t key, E::Peers e, Cx& cx) {
  periodic(
      w, key, e, "the linked yards could not be read", cx, [](const api::Client& client, const std::string&) { return client.peers(); },
      [](model::Model& m, std::vector<api::Peer> peers) { return m.linked(peers); },
      notice_of);
}

void start(W& w, std::uint64_t key, E::Users e, Cx& cx) {
  periodic(
      w, key, e, "the users could not be read", cx, [](const api::Client& client, const std::string&) { return client.users(); },
      [](model::Model& m, std::vector<api::User> users) { return m.on_users(users); },
      notice_of);
}

void start(W& w, std::uint64_t key, E::Notifications e, Cx& cx) {
  periodic(
      w, key, e, "the notices could not be read", cx,
      [](const api::Client& client, const std::string& user) { return client.user_notifications(user, 0); },
      [](model::Model& m, api::Notifications n) { return m.on_notifications(std::move(n.notifications)); },
      notice_of);
}

void start(W& w, std::uint64_t key, E::Asks e, Cx& cx) {
  periodic(
      w, key, e, "the decisions could not be read", cx,
      [](const api::Client& client, const std::string& user) { return client.user_asks(user); },
      [](model::Model& m, api::Asks asks) { return m.asks(std::move(asks)); },
      notice_of, never, &W::schedule_return_in);
}

void start(W& w, std::uint64_t key, E::Arrivals e, Cx& cx) {
  periodic(
      w, key, e, "the arrivals could not be read", cx, [](const api::Client& client, const std::string&) { return client.arrivals(); },
      quietly([](model::Model& m, api::Arrivals board) { m.on_arrivals(std::move(board)); }),
      model_failure(quietly([](model::Model& m, const model::Failure& f) { m.arrivals_failed(f); })),
      no_method, nullptr,
      [](const model::Model& m, const api::Arrivals& board) { return !m.no_arrivals && m.arrivals == board.rows; });
}

void start(W& w, std::uint64_t key, E::Flows e, Cx& cx) {
  periodic(
      w, key, e, "the flows could not be read", cx, [](const api::Client& client, const std::string&) { return client.flows(); },
      [](model::Model& m, api::Flows flows) { return m.on_flows(std::move(flows)); },
      model_failure([](model::Model& m, const model::Failure& f) { return m.flows_failed(f); }), no_method, nullptr,
      [](const model::Model& m, const api::Flows& flows) { return m.flows == flows && selection_stands(m); });
}

void start(W& w, std::uint64_t key, E::Grants e, Cx& cx) {
  periodic(
      w, key, e, "the grants could not be read", cx,
      [](const api::Client& client, const std::string&) { return client.source_grants(); },
      quietly([](model::Model& m, std::vector<api::SourceGrant> g) { m.on_grants(std::move(g)); }),
      model_failure(quietly([](model::Model& m, const model::Failure& f) { m.grants_failed(f); })),
      [](const Error& e) {
        return no_method(e) || refused_with(e, "the operator's grant list is not read over the link");
      });
}

void start(W& w, std::uint64_t key, E::Teammates e, Cx& cx) {
  periodic(
      w, key, e, "the teammates could not be read", cx,
      [](const api::Client& client, const std::string&) { return client.teammates(); },
      quietly([](model::Model& m, std::vector<api::Teammate> t) { m.on_teammates(std::move(t)); }),
      model_failure(quietly([](model::Model& m, const model::Failure& f) { m.teammates_failed(f); })),
      no_method);
}

void start(W& w, std::uint64_t key, E::Pairing e, Cx& cx) {
  periodic(
      w, key, e, "the pairing could not be read", cx,
      [](const api::Client& client, const std::string&) { return client.device_pair_state(); },
      quietly([](model::Model& m, std::optional<api::DevicePairing> p) {
        m.pairing = std::move(p);
        m.pairing_notice.clear();
        m.no_pairing = false;
      }),
      model_failure(quietly([](model::Model& m, const model::Failure& f) { m.pairing_failed(f); })),
      no_method, &W::schedule_pairing_end_in);
}

void start(W& w, std::uint64_t key, E::Telemetry e, Cx& cx) {
  periodic(
      w, key, e, "the telemetry could not be read", cx,
      [](const api::Client& client, const std::string&) { return client.telemetry_show(); },
      quietly([](model::Model& m, api::TelemetryPreview t) {
        m.telemetry = std::move(t);
        m.telemetry_notice.reset();
        m.no_telemetry = false;
      }),
      model_failure(quietly([](model::Model& m, const model::Failure& f) { m.telemetry_failed(f); })),
      [](const Error& e) { return no_method(e) || model::telemetry_over_the_link(e); });
}

void start(W& w, std::uint64_t key, E::TimetableNews t, Cx& cx) {
  w.ask_in(key, cx,
           [t](const api::Client& client, const std::string& user) {
             return client.timetable_news(user, t.after, t.through);
           },
           [t](W& w, std::uint64_t key, Answer<std::vector<std::string>> r, Cx& cx) {
             if (!r) return w.notice_in(key, failed("the timetable's changes could not be read", r.error()), cx);
             w.change_in(key, cx, [&](model::Model& m) -> model::Effects {
               m.timetable_seeded(*r, t.through);
               return {};
             });
           });
}

void start(W& w, std::uint64_t key, E::Bead b, Cx& cx) {
  read_in(w, key, b, cx, [b](const api::Client& client, const std::string&) { return client.bead(b.name); },
           [b](W& w, std::uint64_t key, Answer<api::Bead> r, Cx& cx) {
             const std::string failure = "the bead " + b.name + " could not be read";
             if (r && kept_bead(w.model_of(key), *r) && !failure_noticed(*w.model_of(key), failure)) return;
             if (r) clear_failure_notice(w, key, failure);
             w.change_in(key, cx, [&](model::Model& m) -> model::Effects {
               if (r) {
                 std::string id = r->id;
                 m.beads[id] = std::move(*r);
               } else {
                 m.notice = failed(failure, r.error());
               }
               return {};
             });
           });
}

void start(W& w, std::uint64_t key, E::Beads b, Cx& cx) {
  using Looked = std::vector<std::pair<std::string, std::variant<std::string, model::Failure>>>;
  w.ask_in(key, cx,
           [b](const api::Client& client, const std::string&) {
             Looked looked;
             for (const auto& name : b.names) {
               auto bead = client.bead(name);
               if (bead) {
                 looked.emplace_back(name, std::move(bead->id));
                 continue;
               }
               const bool refused = bead.error().refusal() != nullptr;
               looked.emplace_back(name, failure(bead.error()));
               // A refusal is about that name; anything else is about the yard.
               if (!refused) break;
             }
             return looked;
           },
           [b](W& w, std::uint64_t key, Looked looked, Cx& cx) {
             w.change_in(key, cx, [&](model::Model& m) -> model::Effects {
               m.beads_looked(b.names, std::move(looked));
               return {};
             });
           });
}

void start(W& w, std::uint64_t key, E::DeliveryFiles d, Cx& cx) {
  w.ask_in(key, cx,
           [d](const api::Client& client, const std::string&) {
             std::vector<model::DeliveryResult> results;
             for (std::uint64_t seq : d.seqs) {
               auto files = client.delivery_files(seq);
               if (!files) {
                 results.emplace_back(seq, failure(files.error()));
                 break;
               }
               results.emplace_back(seq, std::move(*files));
             }
             return results;
           },
           [d](W& w, std::uint64_t key, std::vector<model::DeliveryResult> results, Cx& cx) {
             w.change_in(key, cx, [&](model::Model& m) -> model::Effects {
               m.delivery_files(d.seqs, std::move(results));
               return {};
             });
           });
}

}  // namespace

void Cabwright::run_in(std::uint64_t yard_key, model::Effects effects, Cx& cx) {
  for (auto& effect : effects) {
    std::visit([&](auto& payload) { start(*this, yard_key, std::move(payload), cx); }, effect.value);
  }
}

}  // namespace window

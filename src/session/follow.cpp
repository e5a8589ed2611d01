#include "session/follow.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "model/teammates.h"
#include "model/text.h"

namespace session {

namespace {

bool refusal_begins(const api::Error& e, std::string_view prefix) {
  const auto* r = e.refusal();
  return r != nullptr && std::string_view(r->message).starts_with(prefix);
}

bool unknown(const api::Error& e) { return refusal_begins(e, "no such method"); }

// "the {what} could not be read: {}", the yard's words made plain.
std::string unread(std::string_view what, const api::Error& e) {
  return model::plain("the " + std::string(what) + " could not be read: " + e.to_string());
}

template <class T>
util::Result<T, Trouble> must(util::Result<T, api::Error> r) {
  if (!r) return util::err(Trouble::from(std::move(r).error()));
  return std::move(*r);
}

util::Result<api::User, Trouble> operator_user(const api::Client& c, std::string_view login, model::State& s) {
  if (s.local) return who(c, login);
  auto me = must(c.me());
  if (!me) return util::err(std::move(me).error());
  s.me = *me;
  return must(c.get_user(me->user));
}

// The operator's unread letters: a first look tells how many there are.
util::Result<std::vector<api::Letter>, Trouble> unread_letters(const api::Client& c, const std::string& who) {
  auto inbox = must(c.user_inbox(who, 1));
  if (inbox && inbox->unread >= 2) inbox = must(c.user_inbox(who, inbox->unread));
  if (!inbox) return util::err(std::move(inbox).error());
  std::vector<api::Letter> letters;
  for (auto& l : inbox->mail) {
    if (!l.read) letters.push_back(std::move(l));
  }
  return letters;
}

// One read a yard's program may not offer: kept, noted as not offered, or its failure
// worded; never fatal to the full read.
template <class T, class Keep, class NotOffered>
void part(util::Result<T, api::Error> r, Keep keep, bool& missing, std::optional<std::string>& error,
          std::string_view what, NotOffered not_offered) {
  if (r) {
    keep(std::move(*r));
  } else if (not_offered(r.error())) {
    missing = true;
  } else {
    error = unread(what, r.error());
  }
}

void optional_reads(const api::Client& c, bool hosted, model::State& s) {
  part(c.arrivals(), [&](api::Arrivals a) { s.arrivals = std::move(a.rows); }, s.no_arrivals, s.arrivals_error,
       "arrivals", unknown);
  part(c.flows(), [&](api::Flows f) { s.flows = std::move(f); }, s.no_flows, s.flows_error, "flows", unknown);
  if (auto settings = c.settings()) s.operator_ = settings->operator_;
  const bool is_operator = !s.operator_.empty() && s.operator_ == s.who;
  if (is_operator && !hosted) {
    part(c.telemetry_show(), [&](api::TelemetryPreview t) { s.telemetry = std::move(t); }, s.no_telemetry,
         s.telemetry_error, "telemetry switch",
         [](const api::Error& e) { return unknown(e) || model::telemetry_over_the_link(e); });
    auto grants = c.source_grants();
    if (!grants && refusal_begins(grants.error(), "the operator's grant list is not read over the link")) {
      s.grants_unread = true;
    } else {
      part(std::move(grants), [&](std::vector<api::SourceGrant> g) { s.grants = std::move(g); }, s.no_grants,
           s.grants_error, "grants", unknown);
    }
  }
  if (!is_operator) return;
  part(c.teammates(), [&](std::vector<api::Teammate> t) { s.teammates = std::move(t); }, s.no_teammates,
       s.teammates_error, "teammates", unknown);
  if (!s.local) return;
  part(c.device_pair_state(), [&](std::optional<api::DevicePairing> p) { s.pairing = std::move(p); }, s.no_pairing,
       s.pairing_error, "pairing", unknown);
}

}  // namespace

nanoseconds pause(nanoseconds base, nanoseconds ceiling, std::uint32_t failures) {
  const std::uint32_t doublings = std::min<std::uint32_t>(failures == 0 ? 0 : failures - 1, 30);
  const auto factor = static_cast<nanoseconds::rep>(1) << doublings;
  if (base.count() > 0 && base.count() > ceiling.count() / factor) return ceiling;
  return std::min(base * factor, ceiling);
}

util::Result<model::State, Trouble> load(const api::Client& c, std::string_view login) {
  model::State s;
  s.local = c.way().is_socket();
  const bool hosted = !s.local && c.way().address_route()->session_token.has_value();
  s.grants_unread = hosted;
  s.no_telemetry = hosted;

  auto head = must(c.head());
  if (!head) return util::err(std::move(head).error());
  s.head = *head;
  auto crew = must(c.crew());
  if (!crew) return util::err(std::move(crew).error());
  s.crew = std::move(*crew);
  auto users = must(c.users());
  if (!users) return util::err(std::move(users).error());
  s.users = std::move(*users);
  auto peers = must(c.peers());
  if (!peers) return util::err(std::move(peers).error());
  s.peers = std::move(*peers);
  auto user = operator_user(c, login, s);
  if (!user) return util::err(std::move(user).error());
  s.who = user->name;
  s.acked = user->cursor;
  auto letters = unread_letters(c, s.who);
  if (!letters) return util::err(std::move(letters).error());
  s.letters = std::move(*letters);
  auto notices = must(c.user_notifications(s.who, 0));
  if (!notices) return util::err(std::move(notices).error());
  s.notifications = std::move(notices->notifications);
  auto asks = must(c.user_asks(s.who));
  if (!asks) return util::err(std::move(asks).error());
  s.asks = std::move(*asks);
  optional_reads(c, hosted, s);
  return s;
}

namespace {

// One yard's loop and what it remembers between passes.
class Loop {
 public:
  Loop(const api::Client& client, const std::string& login, const FollowTimes& times, const FollowControl& control,
       bool member, const Send& send)
      : c_(client), login_(login), times_(times), control_(control), member_(member), send_(send) {}

  void run() {
    while (!control_.stopped()) {
      auto state = load(c_, login_);
      if (!state) {
        if (!troubled(std::move(state).error())) return;
        continue;
      }
      failures_ = 0;
      const std::uint64_t head = state->head;
      if (!last_ || !(*last_ == *state)) {
        last_ = *state;
        if (!send_(Update::Snapshot{std::make_unique<model::State>(std::move(*state))})) return;
      }
      if (!follow(head)) return;
    }
  }

 private:
  // Answers whether the loop goes on.
  bool troubled(Trouble trouble) {
    if (trouble.is<Trouble::NotLetIn>()) {
      send_(Update::NotLetIn{trouble.told(member_)});
      return false;
    }
    if (trouble.is<Trouble::SignedOut>()) {
      send_(Update::SignedOut{trouble.to_string()});
      return false;
    }
    const auto* call = trouble.get<Trouble::Call>();
    if (member_ && call != nullptr) {
      const auto* r = call->error.refusal();
      if (r != nullptr && r->code == "no_yard" && r->message == "the account holds no yard of that name") {
        send_(Update::YardGone{});
        return false;
      }
    }
    if (call != nullptr && !c_.way().is_socket()) {
      if (const auto* down = call->error.get<api::Error::Down>()) trouble = Trouble::AddressDown{down->io};
    }
    last_.reset();
    if (!send_(Update::Trouble{model::plain(trouble.told(member_)), std::string(trouble.word())})) return false;
    if (control_.stopped()) return false;
    if (failures_ < UINT32_MAX) ++failures_;
    return !control_.wait(pause(times_.base, times_.ceiling, failures_));
  }

  // The stream phase, from `start` on, until a full read is due; false when the loop ends.
  bool follow(std::uint64_t start) {
    for (;;) {
      if (control_.stopped()) return false;
      std::uint64_t seen = start;
      bool delivered = false;
      bool resumable = false;
      if (auto events = c_.events(start, times_.stream)) {
        control_.stream_started(events->stopper());
        auto read = read_stream(*events, start, seen, delivered, resumable);
        if (!read) {
          control_.stream_ended();
          return false;
        }
      }
      control_.stream_ended();
      if (seen > start) last_.reset();
      if (control_.stopped()) return false;
      if (control_.wait(delivered ? times_.again : times_.base)) return false;
      if (!resumable) return true;
      auto head = c_.head();
      if (!head || *head < seen) return true;
      start = seen;
    }
  }

  // Reads one stream to its end; false when a send found the window gone.
  bool read_stream(api::Events& events, std::uint64_t start, std::uint64_t& seen, bool& delivered,
                   bool& resumable) {
    bool lagging = false;
    seen = start;
    for (;;) {
      if (control_.stopped()) {
        resumable = true;
        return true;
      }
      auto item = events.next();
      if (!item) {
        resumable = true;
        return true;
      }
      if (*item) {
        const std::uint64_t seq = (*item)->seq;
        if (!send_(Update::Event{std::move(**item)})) return false;
        seen = std::max(seen, seq);
        delivered = true;
        lagging = false;
        continue;
      }
      const api::Error& e = item->error();
      if (e.is<api::Error::Quiet>()) {
        auto head = c_.head();
        if (!head) {
          resumable = true;
          return true;
        }
        if (*head <= seen) {
          lagging = false;
          continue;
        }
        if (lagging) {
          delivered = true;
          resumable = true;
          return true;
        }
        lagging = true;
        continue;
      }
      resumable = !e.is<api::Error::Unreadable>();
      return true;
    }
  }

  const api::Client& c_;
  const std::string& login_;
  const FollowTimes& times_;
  const FollowControl& control_;
  bool member_;
  const Send& send_;
  std::uint32_t failures_ = 0;
  std::optional<model::State> last_;
};

}  // namespace

void follow_with_control(const api::Client& client, const std::string& login, const FollowTimes& times,
                         const FollowControl& control, bool member, const Send& send) {
  Loop(client, login, times, control, member, send).run();
}

}  // namespace session

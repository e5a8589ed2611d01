// One-line notices, failed periodic reads and their re-read, news and notification
// bursts, and a mail that did not go.
#include <utility>

#include "window/cabwright.h"

namespace window {

namespace {

// The one effect that reads a kind again.
model::Effect effect_of(model::Read read) {
  using E = model::Effect;
  switch (read) {
    case model::Read::Crew: return E::Crew{};
    case model::Read::Peers: return E::Peers{};
    case model::Read::Users: return E::Users{};
    case model::Read::Notifications: return E::Notifications{};
    case model::Read::Asks: return E::Asks{};
    case model::Read::Arrivals: return E::Arrivals{};
    case model::Read::Flows: return E::Flows{};
    case model::Read::Grants: return E::Grants{};
    case model::Read::Teammates: return E::Teammates{};
    case model::Read::Pairing: return E::Pairing{};
    case model::Read::Telemetry: break;
  }
  return E::Telemetry{};
}

kit::Async<> read_again(kit::App& app, kit::Weak<Cabwright> weak, std::chrono::nanoseconds wait,
                        std::uint64_t yard_key, model::Read read) {
  co_await app.timer(std::chrono::duration_cast<kit::Duration>(wait));
  weak.update([&](Cabwright& w, Cabwright::Cx& cx) {
    auto* y = w.find_yard(yard_key);
    if (y == nullptr || !y->second.model) return;
    model::Model* m = &*y->second.model;
    auto record = m->reads.failed_stamps.find(read);
    if (record == m->reads.failed_stamps.end()) return;
    const std::uint64_t stamp = record->second;
    m->reads.retrying(read);
    if (stamp <= m->reads.base) return;
    auto fresh = m->reads.fresh_stamps.find(read);
    if (fresh != m->reads.fresh_stamps.end() && fresh->second >= stamp) return;
    if (y->second.trouble) return;
    w.run_in(yard_key, {effect_of(read)}, cx);
  });
}

kit::Async<> burst_wait(kit::App& app, kit::Weak<Cabwright> weak, kit::Duration wait, std::uint64_t generation) {
  co_await app.timer(wait);
  weak.update([&](Cabwright& w, Cabwright::Cx&) {
    if (w.burst_generation != generation) return;
    const bool several = !w.env.yard && w.settings.yards.size() > 1;
    if (auto telling = w.burst.take(several)) w.notifier->show(*telling);
  });
}

bool switched_on(const settings::Notify& n, model::Kind kind) {
  switch (kind) {
    case model::Kind::Mail: return n.mail;
    case model::Kind::Decisions: return n.decisions;
    case model::Kind::Notices: break;
  }
  return n.notices;
}

}  // namespace

void Cabwright::notice(std::string text, Cx& cx) { notice_in(shown_yard().key, std::move(text), cx); }

void Cabwright::notice_in(std::uint64_t yard_key, std::string text, Cx& cx) {
  const bool shown = yard_key == shown_yard().key;
  auto* found = find_yard(yard_key);
  state::Yard* y = shown ? &shown_yard() : found != nullptr ? &found->second : nullptr;
  if (y != nullptr && y->model) {
    y->model->notice = std::move(text);
  } else if (shown && !text.empty()) {
    // Said once the first read has made the model.
    notice_before_model = std::move(text);
  }
  if (shown) cx.notify();
}

bool Cabwright::read_failed_in(std::uint64_t yard_key, model::Read read, std::uint64_t stamp, bool retry, Cx& cx) {
  model::Model* m = model_of(yard_key);
  if (m == nullptr || stamp <= m->reads.base) return false;
  auto fresh = m->reads.fresh_stamps.find(read);
  const bool current = fresh == m->reads.fresh_stamps.end() || fresh->second <= stamp;
  if (!retry) return current;
  const bool first = m->reads.failed(read, stamp);
  if (!current) return false;
  if (first) cx.spawn(read_again(cx.app(), cx.weak(), follow_base, yard_key, read)).detach();
  return true;
}

void Cabwright::news(Cx& cx) {
  if (!shown_yard().model) return;
  auto items = std::exchange(shown_yard().model->news, {});
  voice_news(items);
  tell(yard_name, std::move(items), active && !settings_open, cx);
}

void Cabwright::tell(const std::string& yard_of, std::vector<model::News> items, bool in_front, Cx& cx) {
  const settings::Notify& n = settings.notifications;
  for (auto& item : items) {
    if (!n.on || !switched_on(n, item.kind)) continue;
    if (item.in_view && in_front) continue;
    if (burst.add(yard_of, std::move(item))) {
      cx.spawn(burst_wait(cx.app(), cx.weak(), means.times.burst, burst_generation)).detach();
    }
  }
}

void Cabwright::unsent(const std::string& yard_of, const std::string& place, const std::string& recipient,
                       rail::Unsent u, Cx& cx) {
  const bool same = drafts.yard == yard_of;
  std::string previous = std::exchange(drafts.yard, yard_of);
  drafts.restore(place, std::move(u.attachments));
  if (u.refused) drafts.refuse(*u.refused, u.why);
  const auto* conversation = shown_yard().model && shown_yard().model->selected
                                 ? shown_yard().model->selected->as<model::Selected::Conversation>()
                                 : nullptr;
  if (same && conversation != nullptr && conversation->name == place) {
    std::string typed_since = words.read().value();
    words.update([&](input::Line& l, kit::Context<input::Line>& lx) {
      l.set_text(draft::rejoin(u.words, std::move(typed_since)), lx);
    });
  } else {
    auto& d = drafts.entry(place);
    d.text = draft::rejoin(u.words, std::move(d.text));
  }
  drafts.yard = std::move(previous);
  const std::string where = same ? recipient : recipient + " in " + yard_of;
  notice("not sent to " + where + ": " + u.why, cx);
}

}  // namespace window

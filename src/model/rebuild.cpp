// The shown yard's model placed on its mode and row, and the rebuilding of a model from a
// later full read with the requests and news that the difference calls for.
#include <algorithm>
#include <unordered_set>

#include "model/model.h"

namespace model {

namespace {

void append(Effects& to, Effects more) {
  to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace

std::pair<Model, Effects> Model::new_returning(State state, Mode mode, std::optional<Selected> wanted,
                                               ViewFlags flags) {
  Model m = Model::of(std::move(state), flags);
  m.mode = mode;
  m.selected = m.row_in(mode, wanted);
  m.opened();
  Effects effects = m.open();
  return {std::move(m), std::move(effects)};
}

std::pair<Model, Effects> Model::resumed(State state, Mode mode) const {
  std::vector<api::Letter> letters = state.letters;
  std::uint64_t head_now = state.head;
  Model m;
  Effects effects;
  if (aside) {
    m = Model::of(std::move(state), {});
    m.aside = true;
  } else {
    std::tie(m, effects) = Model::new_returning(std::move(state), mode, selected, {});
  }
  if (!m.last_conversation) m.last_conversation = last_conversation;
  if (!m.timetable_row) m.timetable_row = timetable_row;

  m.reads.fresh_stamps = reads.fresh_stamps;
  m.reads.failed_stamps.clear();
  m.reads.next = reads.next;
  m.reads.base = reads.next;

  if (screens_off) m.screens_off = true;
  m.looked = looked;
  m.unseen_beads = unseen_beads;
  m.timetable_stamp = timetable_stamp;

  if (head < head_now) effects.push_back(Effect::TimetableNews{head, head_now});

  for (auto& [seq, w] : m.waiting) {
    auto old = waiting.find(seq);
    if (old != waiting.end() && old->second.seen) w.seen = true;
  }

  // A letter listed twice in the read is told once.
  std::unordered_set<std::uint64_t> told;
  for (const api::Letter& l : letters) {
    if (l.seq <= acked_through || waiting.count(l.seq) || !m.waiting.count(l.seq)) continue;
    if (!told.insert(l.seq).second) continue;
    m.mail_news(l.from, l.text);
  }

  std::vector<News> asks = m.ask_news(m.open_asks, open_asks, decided);
  m.news.insert(m.news.end(), std::make_move_iterator(asks.begin()), std::make_move_iterator(asks.end()));

  std::uint64_t mark = 0;
  for (const api::Notification& n : notifications) mark = std::max(mark, n.seq);
  std::vector<const api::Notification*> fresh;
  for (const api::Notification& n : m.notifications)
    if (!n.read && n.seq > mark) fresh.push_back(&n);
  m.notice_news(fresh);

  append(effects, m.ack());
  return {std::move(m), std::move(effects)};
}

}  // namespace model

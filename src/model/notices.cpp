// The yard's notices and the operator's unread letters: news of new notices, the notices of
// the yard's row, unread counts, and acknowledging letters through a sequence number.
#include <algorithm>
#include <unordered_set>

#include "model/model.h"
#include "model/text.h"

namespace model {

Effects Model::on_notifications(std::vector<api::Notification> fresh) {
  std::unordered_set<std::uint64_t> hooks;
  for (const api::Notification& n : fresh)
    if (n.kind == "hook") hooks.insert(n.seq);
  for (auto it = deliveries.begin(); it != deliveries.end();) {
    it = hooks.count(it->first) ? std::next(it) : deliveries.erase(it);
  }
  auto prune = [&](auto& set) {
    for (auto it = set.begin(); it != set.end();) it = hooks.count(*it) ? std::next(it) : set.erase(it);
  };
  prune(deliveries_asked);
  prune(deliveries_tried);
  prune(deliveries_retried);
  std::uint64_t mark = 0;
  for (const api::Notification& n : notifications) mark = std::max(mark, n.seq);
  notifications = std::move(fresh);
  std::vector<const api::Notification*> fresh_ones;
  for (const api::Notification& n : notifications)
    if (!n.read && n.seq > mark) fresh_ones.push_back(&n);
  notice_news(fresh_ones);
  return deliveries_wanted();
}

void Model::notice_news(const std::vector<const api::Notification*>& fresh) {
  bool in_view = !aside && selected && selected->is<Selected::Yard>();
  for (const api::Notification* n : fresh)
    news.push_back(News{"yard", plain(n->text), Selected{Selected::Yard{}}, in_view, Kind::Notices});
}

std::vector<Notice> Model::notices() const {
  std::vector<Notice> out;
  out.reserve(notifications.size());
  for (const api::Notification& n : notifications) out.push_back(notice_of(n));
  return out;
}

Notice Model::notice_of(const api::Notification& n) const {
  return Notice{plain(n.at), n.bead, plain(n.text), delivered(n), n.seq, n.read};
}

std::uint64_t Model::yard_unread() const {
  std::uint64_t n = 0;
  for (const auto& [seq, w] : waiting)
    if (!w.seen && !row_of(w.from.name())) ++n;
  for (const api::Notification& note : notifications)
    if (!note.read) ++n;
  return n;
}

std::vector<std::uint64_t> Model::unseen() const {
  std::vector<std::uint64_t> out;
  for (const auto& [seq, w] : waiting)
    if (!w.seen && read_in.count(w.from.name()) && shows_letters_of(selected, w.from.name())) out.push_back(seq);
  return out;
}

Effects Model::ack() {
  std::uint64_t through = 0;
  bool any = false;
  for (const auto& [seq, w] : waiting) {
    if (!w.seen) break;
    through = seq;
    any = true;
  }
  if (!any || through <= ack_asked) return {};
  ack_asked = through;
  return {Effect::AckInbox{through}};
}

void Model::acked(std::uint64_t through) {
  acked_through = std::max(acked_through, through);
  ack_asked = std::max(ack_asked, acked_through);
  waiting.erase(waiting.begin(), waiting.upper_bound(through));
}

}  // namespace model

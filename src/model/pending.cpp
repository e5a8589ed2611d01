// Operations whose home is the rest of the model: mail and its paging, notices and unread
// mail, reactions and look-ups, conversation parties, the decided history and grants.
// The order and selection already call them. Those marked "pending" have the least body the
// calling code needs and are to be replaced here, in place, by their full bodies; the others
// are complete.
#include <algorithm>

#include "model/model.h"

namespace model {

// Complete.
Row Model::conversation_row(std::string name, std::string word, std::uint8_t tone) const {
  return row_with(std::move(name), std::move(word), tone, unseen_by_row());
}

std::unordered_map<std::string, std::uint64_t> Model::unseen_by_row() const {
  std::unordered_map<std::string, std::uint64_t> out;
  RowMemo row(*this);
  for (const auto& [seq, w] : waiting) {
    (void)seq;
    if (w.seen) continue;
    if (const auto& r = row(w.from)) ++out[*r];
  }
  return out;
}

Row Model::row_with(std::string name, std::string word, std::uint8_t tone,
                    const std::unordered_map<std::string, std::uint64_t>& unseen) const {
  Row r;
  r.name = std::move(name);
  r.word = std::move(word);
  r.tone = tone;
  if (auto it = unseen.find(r.name); it != unseen.end()) r.unread = it->second;
  if (selected) {
    if (const auto* c = selected->as<Selected::Conversation>()) r.selected = c->name == r.name;
  }
  return r;
}

// Complete.
std::vector<std::string> Model::conversation_names() const {
  std::vector<std::string> out;
  for (const auto& c : crew) out.push_back(c.name);
  for (const auto& p : parties) {
    std::string address = p.address();
    if (folded(address)) continue;
    out.push_back(std::move(address));
  }
  for (auto& name : people()) out.push_back(std::move(name));
  return out;
}

// Complete.
std::pair<bool, bool> Model::mail_sides(const api::Event& e) const {
  std::string to = e.text("to");
  bool from_me = e.actor == who;
  if (!from_me && to != who) {
    auto it = trusted.find(e.actor);
    from_me = it != trusted.end() && it->second == who;
  }
  bool to_me = to == who && e.flag("to_user");
  return {from_me, to_me};
}

// Complete.
Effects Model::read_grants(bool unread) const {
  if (unread) return {};
  return {Effect::Grants{}};
}

}  // namespace model

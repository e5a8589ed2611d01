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

// Pending: the newest page of a source not yet read in.
Effects Model::read(std::string_view source) {
  return {Effect::ConversationPage{0, std::string(source)}};
}

// Pending: acknowledging the letters on screen.
Effects Model::ack() { return {}; }

// Pending: looking up the unknown beads named in the shown mail.
Effects Model::lookups() { return {}; }

// Pending: reading further back when the shown conversation is short.
Effects Model::read_back() { return {}; }

// Pending: the files of hook deliveries among the notices.
Effects Model::deliveries_wanted() { return {}; }

// Complete.
Effects Model::read_grants(bool unread) const {
  if (unread) return {};
  return {Effect::Grants{}};
}

// Pending: the letters of a conversation selection, in sequence order.
std::vector<const api::Letter*> Model::letters(const std::optional<Selected>& selection) const {
  std::vector<const api::Letter*> out;
  if (!selection || !selection->is<Selected::Conversation>()) return out;
  for (const auto& source : sources(selection)) {
    auto it = mail.find(source);
    if (it == mail.end()) continue;
    for (const auto& l : it->second) out.push_back(&l);
  }
  std::sort(out.begin(), out.end(), [](const auto* a, const auto* b) { return a->seq < b->seq; });
  return out;
}

// Pending: the lines of a conversation, with heads and day breaks.
std::vector<Entry> Model::entries_of(const std::optional<Selected>&) const { return {}; }

// Pending: the decided asks that the filter chip and the filter text let through.
std::vector<const api::DecidedAsk*> Model::visible_decided() const {
  std::vector<const api::DecidedAsk*> out;
  for (const auto& d : decided) out.push_back(&d);
  return out;
}

}  // namespace model

// Who a conversation is with, where its words go, its header lines, the chat list's
// conversation rows and names, the sides of a mail event, and the news of a new letter.
#include <algorithm>

#include "model/model.h"
#include "model/shown_letters.h"
#include "model/text.h"

namespace model {

std::optional<Target> Model::target() const {
  const auto* c = selected ? selected->as<Selected::Conversation>() : nullptr;
  if (c == nullptr) return std::nullopt;
  for (const Party& p : parties)
    if (p.address() == c->name) return Target{Target::Linked{p.name, p.yard}};
  // The newest letter from the other side says where answers go.
  const api::Letter* l = last_letter(*this, selected, [&](const api::Letter& x) { return !own(x.from, selected); });
  if (l != nullptr) {
    auto alias = trusted.find(l->from);
    auto at = l->from.find('@');
    if (alias != trusted.end() && alias->second == c->name && at != std::string::npos)
      return Target{Target::Linked{l->from.substr(0, at), l->from.substr(at + 1)}};
  }
  return Target{Target::Local{c->name}};
}

std::vector<std::string> Model::about() const {
  const auto* c = selected ? selected->as<Selected::Conversation>() : nullptr;
  if (c == nullptr) return {};
  for (const Party& p : parties) {
    if (p.address() != c->name) continue;
    std::vector<std::string> lines;
    std::string yard = plain(p.yard);
    std::string first = std::string(p.user ? "a person" : "a crew member") + " of the linked yard " + yard;
    if (!p.role.empty()) first += ": " + plain(p.role);
    lines.push_back(std::move(first));
    if (!p.sends_mail) {
      lines.push_back("This yard's link sends no mail to " + yard + ". The operator allows it: shuntr peer allow " +
                      yard + " --send mail");
    } else if (!p.mail) {
      lines.push_back(yard + " takes no mail from this yard yet, so what you write is refused there.");
    }
    return lines;
  }
  bool person = std::find(users.begin(), users.end(), c->name) != users.end() && !is_crew(c->name);
  if (!person) return {};
  std::string line = c->name == who ? "you: what you write here is mail to yourself" : "a person of this yard";
  std::vector<std::string> from = sources(selected);
  if (from.size() > 1) {
    std::vector<std::string> others;
    for (std::size_t i = 0; i < from.size(); ++i)
      if (from[i] != c->name) others.push_back(plain(from[i]));
    std::string to;
    auto t = target();
    if (const auto* linked = t ? t->as<Target::Linked>() : nullptr) {
      to = plain(linked->name) + "@" + plain(linked->yard) + ", who wrote last";
    } else {
      to = plain(c->name) + " in this yard";
    }
    line += ", also trusted as " + join(others, ", ") +
            ": mail from that name is in this conversation, and what you write goes to " + to;
  }
  return {line};
}

Row Model::conversation_row(std::string name, std::string word, std::optional<Tone> tone) const {
  return row_with(std::move(name), std::move(word), tone, unseen_by_row());
}

std::unordered_map<std::string, std::uint64_t> Model::unseen_by_row() const {
  std::unordered_map<std::string, std::uint64_t> out;
  RowMemo row(*this);
  for (const auto& [seq, w] : waiting) {
    (void)seq;
    if (w.seen) continue;
    if (const auto& r = row(w.from.name())) ++out[*r];
  }
  return out;
}

Row Model::row_with(std::string name, std::string word, std::optional<Tone> tone,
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

void Model::mail_news(const std::string& writer, const std::string& text) {
  auto row = row_of(writer);
  Selected opens = row ? Selected{Selected::Conversation{*row}} : Selected{Selected::Yard{}};
  bool in_view = false;
  if (selected && !aside) {
    if (selected->is<Selected::Yard>()) {
      in_view = !row.has_value();
    } else if (const auto* c = selected->as<Selected::Conversation>()) {
      in_view = row && *row == c->name;
    }
  }
  news.push_back(News{plain(writer), plain(text), std::move(opens), in_view, Kind::Mail});
}

}  // namespace model

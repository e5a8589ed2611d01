// Mail in the model: letters kept per source, the letters of a conversation, the first read
// of a party, older pages of 50, reading back to unread letters, and the reads after sending.
#include <algorithm>

#include "model/model.h"

namespace model {

bool Model::add(const std::string& source, api::Letter letter, bool replace_reactions) {
  std::vector<api::Letter>& list = mail[source];
  auto at = std::lower_bound(list.begin(), list.end(), letter.seq,
                             [](const api::Letter& l, std::uint64_t seq) { return l.seq < seq; });
  if (at != list.end() && at->seq == letter.seq) {
    bool changed = letter.read && !at->read;
    at->read = at->read || letter.read;
    if (replace_reactions && at->reactions != letter.reactions) {
      at->reactions = std::move(letter.reactions);
      changed = true;
    }
    if (!letter.delivery.empty() && letter.delivery != "queued" && at->delivery != letter.delivery) {
      at->delivery = std::move(letter.delivery);
      changed = true;
    }
    if (changed) touched(at->seq);
    return false;
  }
  touched(letter.seq);
  list.insert(at, std::move(letter));
  return true;
}

void Model::cut_back(const std::string& source, std::vector<api::Letter>& list,
                        const std::vector<std::string>& shown) {
  const bool in_view = std::find(shown.begin(), shown.end(), source) != shown.end();
  if (in_view && !follows_newest) return;
  const std::size_t keep = in_view ? followed_letters : unshown_letters;
  if (list.size() <= 2 * keep) return;
  // An older page on its way lands before the front it was asked from: cut now, it would
  // leave a gap between it and what is kept.
  if (paging.contains(source)) return;
  // The yard's row reads its writers' mail whole, with no older pages: theirs stays.
  if (!row_of(source)) return;
  auto cut = list.end() - static_cast<std::ptrdiff_t>(keep);
  for (auto l = list.begin(); l != cut; ++l) {
    bead_names.erase(l->seq);
    letter_texts.erase(l->seq);
    touched(l->seq);
  }
  list.erase(list.begin(), cut);
  // What was cut is the yard's older mail now; a source never read in reads its newest
  // page first, which tells whether there is more.
  if (read_in.contains(source)) older.insert(source);
}

void Model::cut_back(const std::string& source) {
  auto it = mail.find(source);
  if (it == mail.end() || it->second.size() <= 2 * unshown_letters) return;
  cut_back(source, it->second, aside ? std::vector<std::string>{} : sources(selected));
}

void Model::cut_back() {
  const std::vector<std::string> shown = aside ? std::vector<std::string>{} : sources(selected);
  for (auto& [source, list] : mail) cut_back(source, list, shown);
}

void Model::hold() {
  selected.reset();
  read_back_to.reset();
  follows_newest = false;
  aside = true;
  notice.clear();
  cut_back();
}

std::vector<const api::Letter*> Model::letters(const std::optional<Selected>& selection) const {
  std::vector<const api::Letter*> out;
  std::uint64_t h = horizon(selection);
  std::size_t lists = 0;
  for (const std::string& source : sources(selection)) {
    auto it = mail.find(source);
    if (it == mail.end()) continue;
    const std::vector<api::Letter>& list = it->second;
    auto from = std::lower_bound(list.begin(), list.end(), h,
                                 [](const api::Letter& l, std::uint64_t seq) { return l.seq < seq; });
    if (from != list.end()) ++lists;
    for (; from != list.end(); ++from) out.push_back(&*from);
  }
  // Each list is in sequence order already; only letters of several sources need merging.
  if (lists > 1)
    std::stable_sort(out.begin(), out.end(),
                   [](const api::Letter* a, const api::Letter* b) { return a->seq < b->seq; });
  return out;
}

Effects Model::conversation(std::string_view party_name, std::vector<api::Letter> answer) {
  std::string party(party_name);
  read_in.insert(party);
  for (api::Letter& l : answer) add(party, std::move(l), true);
  see();
  Effects out = ack();
  Effects more = lookups();
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

Effects Model::page(std::string_view party_name, std::uint64_t before, std::vector<api::Letter> answer,
                    bool more) {
  std::string party(party_name);
  paging.erase(party);
  if (before != 0 && read_in.count(party) == 0) return {};
  if (more) {
    older.insert(party);
  } else {
    older.erase(party);
  }
  std::size_t count = kept_letters();
  Effects out = conversation(party, std::move(answer));
  if (more && before != 0 && kept_letters() == count) return out;
  Effects back = read_back();
  out.insert(out.end(), back.begin(), back.end());
  return out;
}

std::size_t Model::kept_letters() const {
  std::size_t n = 0;
  for (const auto& [source, list] : mail) n += list.size();
  return n;
}

Effects Model::older_mail() {
  if (!selected || !selected->is<Selected::Conversation>()) return {};
  std::uint64_t h = horizon(selected);
  Effects out;
  for (const std::string& source : sources(selected)) {
    std::uint64_t oldest = 0;
    if (auto it = mail.find(source); it != mail.end() && !it->second.empty()) oldest = it->second.front().seq;
    if (older.count(source) && oldest == h && paging.insert(source).second)
      out.push_back(Effect::ConversationPage{h, source});
  }
  return out;
}

bool Model::shows_letters_of(const std::optional<Selected>& selection, std::string_view writer) const {
  if (!selection) return false;
  if (selection->is<Selected::Yard>()) return !row_of(writer).has_value();
  if (const auto* c = selection->as<Selected::Conversation>()) {
    auto row = row_of(writer);
    return row && *row == c->name;
  }
  return false;
}

Effects Model::read_back() {
  std::uint64_t h = selected ? horizon(selected) : 0;
  if (read_back_to && selected) {
    const auto* c = selected->as<Selected::Conversation>();
    if (c && c->name == read_back_to->first) {
      if (read_back_to->second < h) return older_mail();
      read_back_to.reset();
    }
  }
  for (const auto& [seq, w] : waiting) {
    if (w.seen || read_in.count(w.from.name()) == 0 || !shows_letters_of(selected, w.from.name())) continue;
    if (seq < h) return older_mail();
    return {};
  }
  return {};
}

Effects Model::read(std::string_view source) {
  std::string name(source);
  auto it = mail.find(name);
  if (it != mail.end() && read_in.count(name)) {
    return {Effect::Conversation{it->second.empty() ? 0 : it->second.back().seq, std::move(name)}};
  }
  return {Effect::ConversationPage{0, std::move(name)}};
}

Effects Model::sent(std::string_view party) {
  Effects out;
  for (const std::string& source : sources(Selected{Selected::Conversation{std::string(party)}})) {
    Effects more = read(source);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

bool Model::reading() const {
  if (!selected || !selected->is<Selected::Conversation>()) return false;
  std::vector<std::string> from = sources(selected);
  if (from.size() < 2) return false;
  return std::any_of(from.begin(), from.end(), [&](const std::string& s) { return read_in.count(s) == 0; });
}

}  // namespace model

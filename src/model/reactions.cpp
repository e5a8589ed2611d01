// Reactions on letters, the files of hook deliveries, look-ups of bead names met in mail,
// re-reads after a linked yard's delivery report, and the pictures of the selection.
#include <algorithm>
#include <set>
#include <unordered_set>

#include "markdown/markdown.h"
#include "model/said.h"
#include "model/lines.h"
#include "model/model.h"
#include "model/shown_letters.h"
#include "model/text.h"
#include "model/words.h"

namespace model {

api::Letter* Model::kept_letter(std::uint64_t seq, std::string* source) {
  for (auto& [name, list] : mail) {
    auto at = std::lower_bound(list.begin(), list.end(), seq,
                               [](const api::Letter& l, std::uint64_t s) { return l.seq < s; });
    if (at != list.end() && at->seq == seq) {
      if (source != nullptr) *source = name;
      return &*at;
    }
  }
  return nullptr;
}

const api::Letter* Model::kept_letter(std::uint64_t seq) const {
  return const_cast<Model*>(this)->kept_letter(seq, nullptr);
}

void Model::reaction(const api::Event& e) {
  api::Letter* letter = kept_letter(e.number("seq"), nullptr);
  if (letter == nullptr) return;
  std::string emoji = e.text("emoji");
  touched(letter->seq);
  auto& rs = letter->reactions;
  rs.erase(std::remove_if(rs.begin(), rs.end(), [&](const api::Reaction& r) { return r.from == e.actor; }),
           rs.end());
  if (!emoji.empty()) {
    rs.push_back(api::Reaction{e.actor, emoji});
    std::stable_sort(rs.begin(), rs.end(),
                     [](const api::Reaction& a, const api::Reaction& b) { return a.from < b.from; });
  }
}

Effects Model::reacted(std::uint64_t seq) {
  no_reactions = false;
  std::string source;
  if (kept_letter(seq, &source) == nullptr) return {};
  return {Effect::Conversation{seq == 0 ? 0 : seq - 1, source}};
}

std::optional<std::string> Model::own_reaction(std::uint64_t seq) const {
  const api::Letter* letter = kept_letter(seq);
  if (letter == nullptr) return std::nullopt;
  for (const api::Reaction& r : letter->reactions)
    if (r.from == who) return r.emoji;
  return std::nullopt;
}

Effects Model::deliveries_wanted() {
  if (!selected || !selected->is<Selected::Yard>() || no_delivery_files) return {};
  std::vector<std::uint64_t> seqs;
  for (auto it = notifications.rbegin(); it != notifications.rend(); ++it) {
    if (it->kind != "hook") continue;
    if (deliveries_asked.count(it->seq) || deliveries.count(it->seq)) continue;
    if (std::find(seqs.begin(), seqs.end(), it->seq) != seqs.end()) continue;
    seqs.push_back(it->seq);
  }
  if (seqs.empty()) return {};
  for (std::uint64_t s : seqs) {
    deliveries_asked.insert(s);
    deliveries_tried.insert(s);
  }
  return {Effect::DeliveryFiles{std::move(seqs)}};
}

std::unordered_set<std::uint64_t> Model::hook_seqs() const {
  std::unordered_set<std::uint64_t> out;
  for (const api::Notification& n : notifications)
    if (n.kind == "hook") out.insert(n.seq);
  return out;
}

void Model::delivery_files(const std::vector<std::uint64_t>& asked, std::vector<DeliveryResult> results) {
  std::unordered_set<std::uint64_t> hooks = hook_seqs();
  std::unordered_set<std::uint64_t> answered;
  std::optional<std::pair<std::uint64_t, Failure>> first_error;
  for (DeliveryResult& r : results) {
    if (auto* files = std::get_if<std::vector<api::BlobRef>>(&r.second)) {
      answered.insert(r.first);
      if (hooks.count(r.first) && !files->empty() && deliveries.count(r.first) == 0)
        deliveries.emplace(r.first, std::move(*files));
    } else if (!first_error) {
      first_error.emplace(r.first, std::get<Failure>(std::move(r.second)));
    }
  }
  for (std::uint64_t s : asked)
    if (answered.count(s) == 0) deliveries_asked.erase(s);
  if (!first_error) return;
  if (refusal_begins(first_error->second, "no such method")) {
    no_delivery_files = true;
  } else if (hooks.count(first_error->first)) {
    notice = "the files of a hook delivery could not be read: " + error_words(first_error->second);
  }
}

Effects Model::hook_files(const api::Event& e) {
  std::uint64_t n = e.number("seq");
  if (no_delivery_files || deliveries_tried.count(n) == 0 || deliveries_retried.count(n)) return {};
  deliveries_retried.insert(n);
  deliveries_asked.insert(n);
  return {Effect::DeliveryFiles{{n}}};
}

const std::vector<api::BlobRef>& Model::delivered(const api::Notification& n) const {
  static const std::vector<api::BlobRef> none;
  if (n.kind != "hook") return none;
  auto it = deliveries.find(n.seq);
  return it == deliveries.end() ? none : it->second;
}

std::size_t Model::delivered_count() const {
  std::size_t n = 0;
  for (const api::Notification& note : notifications) n += delivered(note).size();
  return n;
}

const std::vector<std::string>& Model::bead_names_of(const api::Letter& letter) const {
  auto it = bead_names.find(letter.seq);
  if (it == bead_names.end())
    it = bead_names.emplace(letter.seq, named_beads(markdown::blocks(plain(letter.text)))).first;
  return it->second;
}

Effects Model::lookups() {
  if (!selected || aside) return {};
  if (!selected->is<Selected::Conversation>() && !selected->is<Selected::Yard>()) return {};
  return lookups_in(letters(selected));
}

Effects Model::lookups_of(const std::string& source, std::uint64_t seq) {
  if (!selected || aside) return {};
  if (!selected->is<Selected::Conversation>() && !selected->is<Selected::Yard>()) return {};
  std::vector<std::string> shown = sources(selected);
  if (std::find(shown.begin(), shown.end(), source) == shown.end()) return {};
  auto it = mail.find(source);
  if (it == mail.end()) return {};
  auto at = std::lower_bound(it->second.begin(), it->second.end(), seq,
                             [](const api::Letter& l, std::uint64_t s) { return l.seq < s; });
  if (at == it->second.end() || at->seq != seq || seq < horizon(selected)) return {};
  return lookups_in({&*at});
}

Effects Model::lookups_in(const std::vector<const api::Letter*>& shown) {
  // A name a look-up or an earlier call confirmed is known and stands for itself, so it is
  // passed over without building the set of known beads.
  std::optional<KnownBeads> known;
  std::vector<std::string> collected;
  std::set<std::string> seen;
  for (const api::Letter* l : shown) {
    for (const std::string& name : bead_names_of(*l)) {
      if (auto it = looked.find(name); it != looked.end() && it->second) continue;
      if (!known) known.emplace(known_beads());
      if (auto resolved = known->resolve(name)) {
        looked[*resolved] = true;
        continue;
      }
      if (looked.count(name) || looking.count(name) || seen.count(name)) continue;
      seen.insert(name);
      collected.push_back(name);
    }
  }
  if (collected.empty()) return {};
  for (const std::string& n : collected) looking.insert(n);
  return {Effect::Beads{std::move(collected)}};
}

void Model::beads_looked(const std::vector<std::string>& asked,
                         std::vector<std::pair<std::string, std::variant<std::string, Failure>>> answers) {
  // A batch cut short leaves its later names unanswered: they may be asked again.
  for (const std::string& name : asked) looking.erase(name);
  for (auto& [name, answer] : answers) {
    looking.erase(name);
    if (const auto* id = std::get_if<std::string>(&answer)) {
      looked[name] = *id == name;
      continue;
    }
    const Failure& f = std::get<Failure>(answer);
    if (f.kind != Failure::Case::Refused) continue;
    // The edge says the yard could not answer now: that says nothing of the name.
    if (f.code == "no_answer" || f.code == "away" || f.code == "busy") continue;
    looked[name] = false;
  }
}

Effects Model::link(const std::string& peer) const {
  if (peer.empty()) return {};
  std::vector<std::string> sources;
  for (const std::string& s : read_in) {
    auto at = s.find('@');
    if (at != std::string::npos && s.compare(at + 1, std::string::npos, peer) == 0) sources.push_back(s);
  }
  std::sort(sources.begin(), sources.end());
  Effects out;
  for (const std::string& s : sources) {
    std::uint64_t after = 0;
    auto it = mail.find(s);
    if (it != mail.end() && !it->second.empty() && older.count(s)) {
      std::uint64_t first = it->second.front().seq;
      after = first == 0 ? 0 : first - 1;
    }
    out.push_back(Effect::Conversation{after, s});
  }
  return out;
}

std::vector<std::string> Model::images() const {
  std::vector<std::string> out;
  if (!selected) return out;
  auto notes_of = [&](const std::string& bead) {
    auto it = beads.find(bead);
    if (it == beads.end()) return;
    for (const api::BeadNote& n : it->second.notes)
      for (const api::BlobRef& f : n.files) push_image(out, f);
  };
  if (selected->is<Selected::Conversation>() || selected->is<Selected::Yard>()) {
    // Only the letters with files: the shown thread may hold a hundred thousand.
    auto with_files = [](const api::Letter& l) { return !l.files.empty(); };
    for (const api::Letter* l : letters_where(*this, selected, with_files))
      for (const api::BlobRef& f : l->files) push_image(out, f);
    if (selected->is<Selected::Yard>() && !deliveries.empty()) {
      for (const api::Notification& n : notifications)
        for (const api::BlobRef& f : delivered(n)) push_image(out, f);
    }
  } else if (const auto* b = selected->as<Selected::Bead>()) {
    notes_of(b->name);
  } else if (const auto* d = selected->as<Selected::Decided>()) {
    if (expanded.count({d->bead, d->ask})) notes_of(d->bead);
  } else if (const auto* dec = selected->as<Selected::Decision>()) {
    bool unfolded = std::any_of(expanded.begin(), expanded.end(),
                                [&](const auto& key) { return key.first == dec->bead; });
    if (unfolded) notes_of(dec->bead);
  }
  return out;
}

}  // namespace model

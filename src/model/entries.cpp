#include "model/entries.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>

#include "markdown/markdown.h"
#include "model/lines.h"
#include "model/model.h"
#include "model/text.h"
#include "model/words.h"

namespace model {

namespace {

bool alnum(char32_t c) {
  auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
  auto type = u_charType(cp);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// The code points of a text with the byte where each begins.
std::vector<std::pair<std::size_t, char32_t>> chars_of(std::string_view text) {
  std::vector<std::pair<std::size_t, char32_t>> out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t at = i;
    out.emplace_back(at, next_char(text, i));
  }
  return out;
}

char32_t closer_of(char32_t c) {
  switch (c) {
    case U'(': return U')';
    case U'<': return U'>';
    case U'[': return U']';
    case U'{': return U'}';
    default: return c;
  }
}

bool ascii_correction(std::string_view word) {
  static constexpr std::string_view kWord = "correction";
  if (word.size() != kWord.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kWord[i]) return false;
  }
  return true;
}

}  // namespace

std::pair<std::string, bool> correction(std::string_view text) {
  auto cs = chars_of(text);
  std::size_t n = cs.size();
  std::size_t w = 0;
  while (w < n && !alnum(cs[w].second)) ++w;
  if (w == n) return {std::string(text), false};
  std::size_t we = w;
  while (we < n && alnum(cs[we].second)) ++we;
  auto byte = [&](std::size_t k) { return k < n ? cs[k].first : text.size(); };
  if (!ascii_correction(text.substr(byte(w), byte(we) - byte(w)))) return {std::string(text), false};

  std::size_t open = w;
  while (open > 0 && !is_white(cs[open - 1].second)) --open;
  std::size_t pe = we;
  while (pe < n && !alnum(cs[pe].second) && !is_white(cs[pe].second)) ++pe;

  bool joiners = std::all_of(cs.begin() + static_cast<long>(we), cs.begin() + static_cast<long>(pe),
                             [](const auto& c) {
                               return c.second == U'-' || c.second == U'\'' || c.second == 0x2010 ||
                                      c.second == 0x2011 || c.second == 0x2019;
                             });
  if (joiners && pe < n && alnum(cs[pe].second)) return {std::string(text), true};

  // Each opening mark, nearest first, is closed within the marks after the word, in order.
  std::size_t cursor = we;
  for (std::size_t k = w; k > open; --k) {
    char32_t want = closer_of(cs[k - 1].second);
    while (cursor < pe && cs[cursor].second != want) ++cursor;
    if (cursor == pe) return {std::string(text), true};
    ++cursor;
  }

  std::string_view rest = text.substr(byte(pe));
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  for (std::string_view dash : {std::string_view("-"), std::string_view("\u2013"), std::string_view("\u2014")}) {
    if (begins(rest, dash)) {
      std::string_view after = rest.substr(dash.size());
      std::size_t i = 0;
      if (after.empty() || is_white(next_char(after, i))) rest = after;
      break;
    }
  }
  while (!rest.empty()) {
    std::size_t i = 0;
    if (!is_white(next_char(rest, i))) break;
    rest.remove_prefix(i);
  }
  return {std::string(rest), true};
}

std::string Model::delivery_words(const api::Letter& l, const Zone& zone) const {
  const std::string& to = l.to;
  if (auto at = to.find('@'); at != std::string::npos) {
    std::string yard = plain(to.substr(at + 1));
    if (l.delivery == "queued") return "queued for " + yard + ": the daemon delivers it";
    if (l.delivery == "failed") {
      auto cap = hours.find(to.substr(at + 1));
      if (cap != hours.end()) {
        std::string when = clock_time(cap->second.until, zone);
        if (!when.empty())
          return "not delivered: " + yard + " takes " + std::to_string(cap->second.limit) +
                 " mails an hour from this yard; send again after " + when;
      }
      return "not delivered: shuntr inbox says why";
    }
    return "delivered to " + yard + ", which does not say when it is read";
  }
  if (l.read) return "read";
  auto member = std::find_if(crew.begin(), crew.end(), [&](const api::CrewMember& m) { return m.name == to; });
  if (member != crew.end()) {
    std::string name = plain(to);
    std::string state = state_of(*member);
    if (state == "idle") return "sent; " + name + " is idle";
    if (state == "working") return "sent; " + name + " is working and reads mail when idle";
    if (state == "blocked") return name + " waits at a prompt in its pane and cannot read mail";
    if (state == "not running") return name + " is not running: shuntr crew start " + name;
    if (state == "not logged in") {
      if (member->login_led)
        return name + " is not logged in and cannot read mail: the yard leads its login, and waits for the "
                      "operator at its asks (shuntr asks)";
      return name + " is not logged in and cannot read mail";
    }
    if (state == "failed to start") return name + " failed to start: shuntr crew show " + name;
    return "sent";
  }
  return "sent";
}

std::vector<Entry> Model::entries_of(const std::optional<Selected>& selection, Time now,
                                     const Zone& zone) const {
  std::vector<const api::Letter*> list = letters(selection);
  if (list.empty()) return {};
  return entries_in(list, 0, list.size(), selection, now, zone, KnownBeads(known_beads()));
}

std::vector<Entry> Model::entries_in(const std::vector<const api::Letter*>& list, std::size_t from, std::size_t to,
                                     const std::optional<Selected>& selection, Time now, const Zone& zone,
                                     const KnownBeads& known) const {
  std::vector<Entry> out;
  out.reserve(to - from);
  auto today = zone.date(now);
  const api::Letter* prev = from > 0 ? list[from - 1] : nullptr;
  std::optional<Time> prev_time;
  if (prev != nullptr) prev_time = parse_time(prev->at);
  for (std::size_t k = from; k < to; ++k) {
    const api::Letter& l = *list[k];
    Entry e;
    e.own = own(l.from, selection);
    if (e.own) e.delivery = delivery_words(l, zone);
    if (!out.empty() && out.back().own && out.back().delivery && e.delivery && *out.back().delivery == *e.delivery)
      out.back().delivery.reset();

    std::optional<Time> time = parse_time(l.at);
    e.head = true;
    if (prev != nullptr && prev->from == l.from && time && prev_time) {
      auto gap = *time > *prev_time ? *time - *prev_time : *prev_time - *time;
      if (gap <= std::chrono::seconds(300) && zone.date(*time) == zone.date(*prev_time)) e.head = false;
    }
    if (time && (prev == nullptr || !prev_time || zone.date(*prev_time) != zone.date(*time)))
      e.day = day_words(zone.date(*time), today);

    const LetterText& words = letter_text(l);
    e.text = words.text;
    e.correction = words.correction;

    std::set<std::pair<std::string, std::uint64_t>> previewed;
    for (const auto& [block, r] : words.refs) {
      std::optional<sel::RefSpan> span = resolve_ref(r, known);
      if (!span) continue;
      span->block = block;
      if (const auto* ask = std::get_if<sel::RefTarget::Ask>(&span->target.value); ask && ask->open) {
        if (previewed.insert({ask->bead, ask->ask}).second) {
          auto it = std::find_if(open_asks.begin(), open_asks.end(), [&](const api::OpenAsk& a) {
            return a.bead == ask->bead && a.ask == ask->ask;
          });
          if (it != open_asks.end()) e.previews.push_back(ask_preview(*it, now));
        }
      }
      e.refs.push_back(std::move(*span));
    }

    e.seq = l.seq;
    e.at = plain(l.at);
    e.from = plain(l.from);
    e.files = l.files;
    e.reactions = l.reactions;
    out.push_back(std::move(e));
    prev = &l;
    prev_time = time;
  }
  // The delivery words of a run show under its last letter: the letter after these may be it.
  if (to < list.size() && !out.empty() && out.back().own && out.back().delivery && own(list[to]->from, selection) &&
      delivery_words(*list[to], zone) == *out.back().delivery) {
    out.back().delivery.reset();
  }
  return out;
}

Entry Model::entry_between(const api::Letter* before, const api::Letter& letter, const api::Letter* after,
                           const std::optional<Selected>& selection, Time now, const Zone& zone,
                           const KnownBeads& known) const {
  std::vector<const api::Letter*> list;
  if (before != nullptr) list.push_back(before);
  const std::size_t at = list.size();
  list.push_back(&letter);
  if (after != nullptr) list.push_back(after);
  return std::move(entries_in(list, at, at + 1, selection, now, zone, known).front());
}

namespace {

std::atomic<std::uint64_t> change_lists{0};

// So many numbers noted and no reader caught up: the oldest are dropped.
constexpr std::size_t kKeptChanges = 1 << 16;

template <typename T, typename Seq>
std::size_t first_at_or_after(const std::vector<T>& list, std::uint64_t seq, Seq seq_of) {
  auto it = std::partition_point(list.begin(), list.end(), [&](const T& x) { return seq_of(x) < seq; });
  return static_cast<std::size_t>(it - list.begin());
}

// The entries of the letters numbered `lo` to `hi` and of those beside them, where the
// letters and the entries kept for them part. None when the two disagree outside those
// numbers, as when letters changed without being noted.
struct Changed {
  std::size_t same_front = 0;
  std::size_t same_back = 0;
};
std::optional<Changed> changed_between(const std::vector<const api::Letter*>& list, const std::vector<Entry>& kept,
                                       std::uint64_t lo, std::uint64_t hi) {
  auto letter_seq = [](const api::Letter* l) { return l->seq; };
  auto entry_seq = [](const Entry& e) { return e.seq; };
  const std::size_t front = first_at_or_after(list, lo, letter_seq);
  if (front != first_at_or_after(kept, lo, entry_seq)) return std::nullopt;
  const std::size_t back = list.size() - first_at_or_after(list, hi + 1, letter_seq);
  if (back != kept.size() - first_at_or_after(kept, hi + 1, entry_seq)) return std::nullopt;
  if (front + back > std::min(list.size(), kept.size())) return std::nullopt;
  return Changed{front, back};
}

}  // namespace

LetterChanges::LetterChanges() : id_(++change_lists) {}

LetterChanges::LetterChanges(const LetterChanges& other) : id_(++change_lists), first_(other.mark()) {}

LetterChanges& LetterChanges::operator=(const LetterChanges& other) {
  if (this != &other) {
    id_ = ++change_lists;
    first_ = other.mark();
    seqs_.clear();
  }
  return *this;
}

void LetterChanges::note(std::uint64_t seq) {
  if (seqs_.size() >= kKeptChanges) {
    first_ += seqs_.size();
    seqs_.clear();
  }
  seqs_.push_back(seq);
}

std::optional<std::span<const std::uint64_t>> LetterChanges::since(std::uint64_t id, std::uint64_t mark) const {
  if (id != id_ || mark < first_ || mark > this->mark()) return std::nullopt;
  return std::span<const std::uint64_t>(seqs_).subspan(mark - first_);
}

EntryContext Model::entry_context(const std::optional<Selected>& selection, Time now, const Zone& zone) const {
  EntryContext c;
  c.selection = selection;
  c.sources = sources(selection);
  c.horizon = horizon(selection);
  c.who = who;
  c.trusted = trusted;
  c.crew = crew;
  c.hours = hours;
  c.zone = &zone;
  c.today = zone.date(now);
  each_known_bead([&](const std::string& name) { c.known.try_emplace(name, 0); });
  c.open_asks = open_asks;
  c.decided = decided;
  c.ages.reserve(open_asks.size());
  for (const api::OpenAsk& a : open_asks) c.ages.push_back(waits(a.since, now));
  return c;
}

bool Model::same_context(EntryContext& c, const std::optional<Selected>& selection, const Zone& zone,
                         Time now) const {
  return c.selection == selection && c.zone == &zone && c.today == zone.date(now) && c.who == who &&
         c.horizon == horizon(selection) && c.sources == sources(selection) && c.trusted == trusted &&
         c.crew == crew && c.hours == hours && c.open_asks == open_asks && c.decided == decided && knows_just(c);
}

namespace {

std::unordered_set<std::string> names_of(const std::unordered_map<std::string, std::uint64_t>& known) {
  std::unordered_set<std::string> out;
  out.reserve(known.size());
  for (const auto& [name, look] : known) {
    (void)look;
    out.insert(name);
  }
  return out;
}

}  // namespace

std::optional<EntrySplice> Model::refresh_ages(Time now, KeptEntries& kept) const {
  std::vector<std::string> ages;
  ages.reserve(open_asks.size());
  for (const api::OpenAsk& a : open_asks) ages.push_back(waits(a.since, now));
  if (ages == kept.context.ages) return std::nullopt;
  kept.context.ages = std::move(ages);
  std::optional<EntrySplice> aged;
  for (std::size_t i = 0; i < kept.entries.size(); ++i) {
    for (AskPreview& p : kept.entries[i].previews) {
      const api::OpenAsk* ask = open_ask(p.bead, p.ask);
      if (ask == nullptr) continue;
      std::string age = waits(ask->since, now);
      if (p.age == age) continue;
      p.age = std::move(age);
      if (!aged) aged = EntrySplice{i, 0, 0};
      aged->removed = aged->inserted = i + 1 - aged->at;
    }
  }
  return aged;
}

std::optional<EntrySplice> Model::refresh_entries(const std::optional<Selected>& selection, Time now,
                                                  const Zone& zone, KeptEntries& kept) const {
  std::optional<std::span<const std::uint64_t>> noted = letter_changes.since(kept.changes, kept.mark);
  kept.changes = letter_changes.id();
  kept.mark = letter_changes.mark();
  const bool same = kept.context.zone != nullptr && same_context(kept.context, selection, zone, now);
  // The letters as they were: only the open asks' ages may have moved on.
  if (same && noted && noted->empty()) return refresh_ages(now, kept);
  std::vector<const api::Letter*> list = letters(selection);
  std::optional<Changed> changed;
  if (same && noted) {
    auto [lo, hi] = std::minmax_element(noted->begin(), noted->end());
    changed = changed_between(list, kept.entries, *lo, *hi);
  }
  if (!changed) {
    // Something besides the letters changed: every entry is worked out again.
    EntryContext context = entry_context(selection, now, zone);
    EntrySplice all{0, kept.entries.size(), list.size()};
    kept.entries = list.empty() ? std::vector<Entry>{}
                                : entries_in(list, 0, list.size(), selection, now, zone, KnownBeads(names_of(context.known)));
    kept.context = std::move(context);
    return all;
  }
  refresh_ages(now, kept);
  const std::size_t before = kept.entries.size();
  const std::size_t after = list.size();
  // An entry reads the letters beside its own: the one in front for its head and day, the
  // one behind for its delivery words.
  const std::size_t from = changed->same_front > 0 ? changed->same_front - 1 : 0;
  const std::size_t to_before = std::min(before, before - changed->same_back + 1);
  const std::size_t to_after = std::min(after, after - changed->same_back + 1);
  std::vector<Entry> fresh = entries_in(list, from, to_after, selection, now, zone, KnownBeads(names_of(kept.context.known)));
  const auto at = kept.entries.begin() + static_cast<std::ptrdiff_t>(from);
  kept.entries.erase(at, kept.entries.begin() + static_cast<std::ptrdiff_t>(to_before));
  kept.entries.insert(kept.entries.begin() + static_cast<std::ptrdiff_t>(from), std::make_move_iterator(fresh.begin()),
                      std::make_move_iterator(fresh.end()));
  return EntrySplice{from, to_before - from, to_after - from};
}

const Model::LetterText& Model::letter_text(const api::Letter& l) const {
  auto it = letter_texts.find(l.seq);
  if (it != letter_texts.end() && it->second.source == l.text) return it->second;
  LetterText words;
  words.source = l.text;
  std::tie(words.text, words.correction) = correction(plain(l.text));
  std::vector<markdown::Block> blocks = markdown::blocks(words.text);
  for (std::size_t b = 0; b < blocks.size(); ++b)
    for (sel::Ref& r : sel::refs(blocks[b].text)) words.refs.emplace_back(b, std::move(r));
  return letter_texts.insert_or_assign(l.seq, std::move(words)).first->second;
}

std::optional<sel::RefSpan> Model::resolve_ref(const sel::Ref& r, const KnownBeads& known) const {
  using Form = sel::Ref::Form;
  switch (r.form) {
    case Form::Ask: {
      const api::OpenAsk* open = nullptr;
      const api::DecidedAsk* done = nullptr;
      std::size_t count = 0;
      for (const api::OpenAsk& a : open_asks)
        if (a.ask == r.ask && ++count == 1) open = &a;
      for (const api::DecidedAsk& a : decided)
        if (a.ask == r.ask && ++count == 1) done = &a;
      if (count != 1) return std::nullopt;
      if (open != nullptr) return sel::RefSpan{{sel::RefTarget::Ask{open->bead, r.ask, true}}, 0, r.range};
      return sel::RefSpan{{sel::RefTarget::Ask{done->bead, r.ask, false}}, 0, r.range};
    }
    case Form::AskOnBead: {
      auto bead = known.resolve(r.bead);
      if (!bead) return std::nullopt;
      for (const api::OpenAsk& a : open_asks)
        if (a.bead == *bead && a.ask == r.ask) return sel::RefSpan{{sel::RefTarget::Ask{*bead, r.ask, true}}, 0, r.range};
      for (const api::DecidedAsk& a : decided)
        if (a.bead == *bead && a.ask == r.ask)
          return sel::RefSpan{{sel::RefTarget::Ask{*bead, r.ask, false}}, 0, r.range};
      return sel::RefSpan{{sel::RefTarget::Bead{*bead}}, 0, r.bead_range};
    }
    case Form::Bead: {
      auto bead = known.resolve(r.bead);
      if (!bead) return std::nullopt;
      return sel::RefSpan{{sel::RefTarget::Bead{*bead}}, 0, r.range};
    }
  }
  return std::nullopt;
}

AskPreview Model::ask_preview(const api::OpenAsk& a, Time now) {
  AskPreview p;
  p.bead = a.bead;
  p.first_line = first_line(a.question);
  p.asker = plain(a.asker);
  p.age = waits(a.since, now);
  p.kind_word = a.run ? "run ask" : a.secret ? "secret ask" : "ask";
  p.ask = a.ask;
  return p;
}

std::vector<Entry> Model::entries(Time now, const Zone& zone) const {
  if (!selected || !selected->is<Selected::Conversation>()) return {};
  return entries_of(selected, now, zone);
}

}  // namespace model

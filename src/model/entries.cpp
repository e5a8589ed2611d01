#include "model/entries.h"

#include <unicode/uchar.h>

#include <algorithm>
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
  std::vector<Entry> out;
  std::vector<const api::Letter*> list = letters(selection);
  if (list.empty()) return out;
  out.reserve(list.size());
  auto today = zone.date(now);
  auto known = known_beads();
  const api::Letter* prev = nullptr;
  std::optional<Time> prev_time;
  for (const api::Letter* lp : list) {
    const api::Letter& l = *lp;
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

    std::tie(e.text, e.correction) = correction(plain(l.text));

    std::set<std::pair<std::string, std::uint64_t>> previewed;
    std::vector<markdown::Block> blocks = markdown::blocks(e.text);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      for (const sel::Ref& r : sel::refs(blocks[b].text)) {
        std::optional<sel::RefSpan> span = resolve_ref(r, known);
        if (!span) continue;
        span->block = b;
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
    }

    e.seq = l.seq;
    e.at = plain(l.at);
    e.from = plain(l.from);
    e.files = l.files;
    e.reactions = l.reactions;
    out.push_back(std::move(e));
    prev = lp;
    prev_time = time;
  }
  return out;
}

std::optional<sel::RefSpan> Model::resolve_ref(const sel::Ref& r, const std::unordered_set<std::string>& known) const {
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
      auto bead = resolve_bead(known, r.bead);
      if (!bead) return std::nullopt;
      for (const api::OpenAsk& a : open_asks)
        if (a.bead == *bead && a.ask == r.ask) return sel::RefSpan{{sel::RefTarget::Ask{*bead, r.ask, true}}, 0, r.range};
      for (const api::DecidedAsk& a : decided)
        if (a.bead == *bead && a.ask == r.ask)
          return sel::RefSpan{{sel::RefTarget::Ask{*bead, r.ask, false}}, 0, r.range};
      return sel::RefSpan{{sel::RefTarget::Bead{*bead}}, 0, r.bead_range};
    }
    case Form::Bead: {
      auto bead = resolve_bead(known, r.bead);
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

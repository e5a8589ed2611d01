#include "model/history.h"

#include "model/decided_list.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <unordered_map>

#include "model/lines.h"
#include "model/model.h"
#include "model/text.h"
#include "model/words.h"

namespace model {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t start = i;
    char32_t c = next_char(text, i);
    if (is_white(c)) continue;
    std::size_t end = i;
    while (i < text.size()) {
      std::size_t at = i;
      char32_t d = next_char(text, i);
      if (is_white(d)) {
        i = at;
        break;
      }
      end = i;
    }
    out.push_back(lower(text.substr(start, end - start)));
  }
  return out;
}

std::string short_of(const std::string& bead) {
  auto dash = bead.rfind('-');
  return dash == std::string::npos ? bead : bead.substr(dash + 1);
}

std::string joined_plain(const std::vector<std::string>& names) {
  return plain(join(names, ", "));
}

// The context lines of a card: whole texts, or for an approval every line said by the asker.
std::vector<std::string> context_lines(const std::vector<std::string>& context, std::string_view asker,
                                       bool approval) {
  std::vector<std::string> out;
  for (const std::string& entry : context) {
    if (!approval) {
      out.push_back(plain(entry));
      continue;
    }
    for (std::string& line : asker_lines(entry)) out.push_back(plain(asker) + " says: " + line);
  }
  return out;
}

std::vector<CardOption> options_of(const std::vector<api::AskOption>& options) {
  std::vector<CardOption> out;
  for (std::size_t i = 0; i < options.size(); ++i)
    out.push_back(CardOption{plain(options[i].label), plain(options[i].consequence), i + 1});
  return out;
}

using Day = std::optional<std::chrono::year_month_day>;

// Days newest first, the asks without a date last.
bool newer_day(const Day& x, const Day& y) {
  if (!x || !y) return x.has_value() && !y.has_value();
  return *x > *y;
}

// The asks by day, the newest day first and those without a date last; in their order
// within a day.
std::vector<std::pair<std::optional<std::chrono::year_month_day>, std::vector<const api::DecidedAsk*>>>
days_of(const std::vector<const api::DecidedAsk*>& asks, const Zone& zone) {
  std::vector<std::pair<Day, std::vector<const api::DecidedAsk*>>> groups;
  std::size_t last = 0;
  for (const api::DecidedAsk* a : asks) {
    Day day;
    if (auto t = parse_time(a->since)) day = zone.date(*t);
    // Asks come mostly day by day: the day of the one before is looked at first.
    if (last < groups.size() && groups[last].first == day) {
      groups[last].second.push_back(a);
      continue;
    }
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == day; });
    if (it == groups.end()) it = groups.insert(groups.end(), {day, {}});
    it->second.push_back(a);
    last = static_cast<std::size_t>(it - groups.begin());
  }
  std::stable_sort(groups.begin(), groups.end(), [](const auto& x, const auto& y) { return newer_day(x.first, y.first); });
  return groups;
}

using ChipCounts = std::vector<std::pair<DecidedChip, std::uint64_t>>;

ChipCounts no_chips() {
  using C = DecidedClass;
  return {{std::nullopt, 0}, {C::Approved, 0}, {C::Words, 0}, {C::TakenBack, 0}, {C::PutAside, 0}};
}

// Counted under All and, but for a declined ask, under its class's chip.
void count_chip(ChipCounts& counts, DecidedClass c) {
  counts[0].second++;
  if (c != DecidedClass::Declined) counts[1 + static_cast<std::size_t>(c)].second++;
}

// What the typed filter looks in: the question, the asker, the outcome and the class.
std::string decided_hay(const api::DecidedAsk& a, DecidedClass c) {
  std::string hay = a.question;
  hay += ' ';
  hay += a.asker;
  hay += ' ';
  hay += decided_outcome(a);
  hay += ' ';
  hay += class_word(c);
  return hay;
}

}  // namespace

DecidedClass decided_class(const api::DecidedAsk& a) {
  if (a.state == "answered") {
    bool words = (!a.given.empty() && !a.setup) || (!a.run && !a.ran && a.option == 0);
    return words ? DecidedClass::Words : DecidedClass::Approved;
  }
  if (a.state == "taken back") return DecidedClass::TakenBack;
  if (a.state == "declined") return DecidedClass::Declined;
  return DecidedClass::PutAside;
}

std::string_view class_word(DecidedClass c) noexcept {
  switch (c) {
    case DecidedClass::Approved: return "approved";
    case DecidedClass::Words: return "words";
    case DecidedClass::TakenBack: return "taken back";
    case DecidedClass::PutAside: return "put aside";
    case DecidedClass::Declined: return "declined";
  }
  return "";
}

std::string_view class_mark(DecidedClass c) noexcept {
  switch (c) {
    case DecidedClass::Approved: return "\u2713";
    case DecidedClass::Words: return "\u270E";
    case DecidedClass::TakenBack: return "\u21A9";
    case DecidedClass::PutAside: return "\u2016";
    case DecidedClass::Declined: return "\u2715";
  }
  return "";
}

std::string_view chip_label(DecidedClass c) noexcept {
  switch (c) {
    case DecidedClass::Approved: return "Approved";
    case DecidedClass::Words: return "Words";
    case DecidedClass::TakenBack: return "Taken back";
    case DecidedClass::PutAside: return "Put aside";
    case DecidedClass::Declined: return "Declined";
  }
  return "";
}

std::string decided_outcome(const api::DecidedAsk& a) {
  if (a.state == "taken back") return model::taken_back(a);
  if (a.state == "answered") {
    if (a.option_label == "You decide") return "left to " + plain(a.asker);
    if (a.ran || a.run || a.option != 0) return "approved";
    if (!a.given.empty()) return "gave " + joined_plain(a.given);
    if (!a.words.empty()) return plain(a.words);
    return "answered";
  }
  if (a.state == "declined") {
    if (!a.words.empty()) return "declined: " + plain(a.words);
    return "declined";
  }
  return "put aside";
}

DecidedFilter::DecidedFilter(std::string_view text) : words_(words_of(text)) {}

bool DecidedFilter::matches(const api::DecidedAsk& a, DecidedClass c) const {
  return words_.empty() || matches_lowered(lower(decided_hay(a, c)));
}

bool DecidedFilter::matches_lowered(std::string_view hay) const {
  return std::all_of(words_.begin(), words_.end(),
                     [&](const std::string& w) { return hay.find(w) != std::string_view::npos; });
}

bool decided_matches(const api::DecidedAsk& a, DecidedChip chip, std::string_view filter) {
  DecidedClass c = decided_class(a);
  if (chip && *chip != c) return false;
  return DecidedFilter(filter).matches(a, c);
}

std::string decided_day(const std::optional<std::chrono::year_month_day>& day,
                        std::chrono::year_month_day today) {
  using namespace std::chrono;
  if (!day) return "Earlier";
  if (*day == today) return "Today";
  if (year_month_day(sys_days(today) - days(1)) == *day) return "Yesterday";
  static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string out = std::to_string(static_cast<unsigned>(day->day())) + " " +
                    months[static_cast<unsigned>(day->month()) - 1];
  if (day->year() != today.year()) out += " " + std::to_string(static_cast<int>(day->year()));
  return out;
}

std::vector<const api::DecidedAsk*> Model::visible_decided() const {
  std::vector<const api::DecidedAsk*> out;
  const DecidedFilter filter(decided_filter);
  for (const api::DecidedAsk& a : decided) {
    DecidedClass c = decided_class(a);
    if ((!decided_chip || *decided_chip == c) && filter.matches(a, c)) out.push_back(&a);
  }
  return out;
}

DecidedRow Model::decided_row(const api::DecidedAsk& a, const Zone& zone) const {
  DecidedRow row;
  row.bead = a.bead;
  row.line = first_line(a.question);
  row.outcome = std::string(class_mark(decided_class(a))) + decided_outcome(a);
  std::vector<std::string> meta;
  if (!(a.state == "answered" && a.option_label == "You decide") && !a.asker.empty())
    meta.push_back(plain(a.asker));
  std::string at = clock_time(a.since, zone);
  if (!at.empty()) meta.push_back(at);
  row.meta = join(meta, " \u00B7 ");
  row.short_name = plain(short_of(a.bead));
  row.ask = a.ask;
  const auto* d = selected ? selected->as<Selected::Decided>() : nullptr;
  row.selected = d != nullptr && d->bead == a.bead && d->ask == a.ask;
  return row;
}

std::vector<DecidedEntry> Model::fold_decided(const std::vector<const api::DecidedAsk*>& asks,
                                              const Zone& zone) const {
  std::vector<std::uint32_t> likes;
  for (std::size_t i = 0; i < asks.size(); ++i) {
    const bool like = i > 0 && asks[i - 1]->asker == asks[i]->asker &&
                      decided_class(*asks[i - 1]) == decided_class(*asks[i]) &&
                      shape_of(asks[i - 1]->question) == shape_of(asks[i]->question);
    likes.push_back(like ? likes.back() : static_cast<std::uint32_t>(i));
  }
  std::vector<DecidedEntry> out;
  for (const DecidedList::Run& run : decided_runs(*this, asks, likes, 0, asks.size()))
    out.push_back(decided_entry(*this, asks, run, zone));
  return out;
}

std::vector<std::pair<std::optional<std::chrono::year_month_day>, std::vector<const api::DecidedAsk*>>>
Model::decided_days(const Zone& zone) const {
  return days_of(visible_decided(), zone);
}

std::vector<DecidedGroup> Model::decided_groups(Time now, const Zone& zone) const {
  const DecidedList list = decided_list(*this, now, zone);
  std::vector<DecidedGroup> out;
  out.reserve(list.days.size());
  for (const DecidedList::Day& day : list.days) {
    DecidedGroup g{day.day, {}};
    for (const DecidedList::Run& run : day.runs) g.entries.push_back(decided_entry(*this, list.asks, run, zone));
    out.push_back(std::move(g));
  }
  return out;
}

std::vector<std::pair<DecidedChip, std::uint64_t>> Model::decided_chip_counts() const {
  auto counts = no_chips();
  const DecidedFilter filter(decided_filter);
  for (const api::DecidedAsk& a : decided) {
    const DecidedClass c = decided_class(a);
    if (filter.matches(a, c)) count_chip(counts, c);
  }
  return counts;
}

std::vector<DecidedList::Run> decided_runs(const Model& m, const std::vector<const api::DecidedAsk*>& asks,
                                           const std::vector<std::uint32_t>& likes, std::size_t from,
                                           std::size_t to) {
  std::vector<DecidedList::Run> out;
  // Counted first: a long history holds tens of thousands of runs, and a vector grown to
  // them would be moved to fresh memory again and again.
  std::size_t runs = from < to ? 1 : 0;
  for (std::size_t i = from + 1; i < to; ++i) runs += likes[i - 1] != likes[i] ? 1 : 0;
  out.reserve(runs);
  const auto* d = m.selected ? m.selected->as<Selected::Decided>() : nullptr;
  // Whether the fold of asks `at` to `end` is open.
  auto open = [&](std::size_t at, std::size_t end) {
    const api::DecidedAsk& first = *asks[at];
    if (!m.decided_folds.empty() && m.decided_folds.count({first.bead, first.ask}) > 0) return true;
    return d != nullptr && std::any_of(asks.begin() + static_cast<std::ptrdiff_t>(at),
                                       asks.begin() + static_cast<std::ptrdiff_t>(end),
                                       [&](const api::DecidedAsk* a) { return d->bead == a->bead && d->ask == a->ask; });
  };
  auto close = [&](std::size_t end) {
    if (end == from) return;
    const bool fold = end - from > 1;
    out.push_back({static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(end - from), fold && open(from, end)});
    from = end;
  };
  for (std::size_t i = from + 1; i < to; ++i) {
    if (likes[i - 1] != likes[i]) close(i);
  }
  close(to);
  return out;
}

DecidedEntry decided_entry(const Model& m, const std::vector<const api::DecidedAsk*>& asks,
                           const DecidedList::Run& run, const Zone& zone) {
  const api::DecidedAsk& first = *asks[run.first];
  if (run.size == 1) return DecidedEntry{DecidedEntry::Row{m.decided_row(first, zone)}};
  DecidedEntry::Fold fold;
  for (std::size_t i = run.first; i < run.first + run.size; ++i) fold.rows.push_back(m.decided_row(*asks[i], zone));
  fold.bead = first.bead;
  fold.ask = first.ask;
  DecidedClass c = decided_class(first);
  fold.mark = std::string(class_mark(c)) + std::string(class_word(c));
  fold.line = first_line(first.question);
  fold.asker = plain(first.asker);
  fold.open = run.open;
  return DecidedEntry{std::move(fold)};
}

std::string_view DecidedIndex::hay_of(std::size_t i) const {
  const std::size_t from = i == 0 ? 0 : ends[i - 1] + 1;
  return std::string_view(hay).substr(from, ends[i] - from);
}

std::vector<std::uint8_t> DecidedIndex::matching(const DecidedFilter& filter) const {
  const std::vector<std::string>& words = filter.words();
  if (words.empty()) return std::vector<std::uint8_t>(asks.size(), 1);
  // Each word in turn: the asks it is found in, kept where the words before it were found.
  std::vector<std::uint8_t> out, found;
  const std::string_view all(hay);
  for (std::size_t w = 0; w < words.size(); ++w) {
    found.assign(asks.size(), 0);
    std::size_t at = 0, k = 0;
    while (k < ends.size()) {
      at = all.find(words[w], at);
      if (at == std::string_view::npos) break;
      while (ends[k] < at) ++k;
      found[k] = 1;
      // The rest of this ask need not be looked at for this word.
      at = ends[k] + 1;
      ++k;
    }
    if (w == 0) {
      out.swap(found);
    } else {
      for (std::size_t i = 0; i < out.size(); ++i) out[i] &= found[i];
    }
  }
  return out;
}

DecidedIndex decided_index(const Model& m, const Zone& zone) {
  DecidedIndex out;
  out.asks.reserve(m.decided.size());
  out.ends.reserve(m.decided.size());
  // Asks alike share a number: the same asker, class and shape of question.
  std::unordered_map<std::string, std::uint32_t> likes;
  std::vector<Day> day_of;
  day_of.reserve(m.decided.size());
  for (const api::DecidedAsk& a : m.decided) {
    DecidedIndex::Ask e;
    e.c = decided_class(a);
    std::string hay = lower(decided_hay(a, e.c));
    // A line break within an ask's text is a space to the filter, whose words hold none.
    std::replace(hay.begin(), hay.end(), '\n', ' ');
    out.hay += hay;
    out.ends.push_back(out.hay.size());
    out.hay += '\n';
    Day day;
    if (auto t = parse_time(a.since)) day = zone.date(*t);
    day_of.push_back(day);
    std::string like = a.asker;
    like += '\0';
    like += static_cast<char>('0' + static_cast<int>(e.c));
    like += shape_of(a.question);
    e.like = likes.try_emplace(std::move(like), static_cast<std::uint32_t>(likes.size())).first->second;
    out.asks.push_back(e);
  }
  out.days = day_of;
  std::sort(out.days.begin(), out.days.end(), newer_day);
  out.days.erase(std::unique(out.days.begin(), out.days.end()), out.days.end());
  for (std::size_t i = 0; i < out.asks.size(); ++i) {
    const auto it = std::lower_bound(out.days.begin(), out.days.end(), day_of[i], newer_day);
    out.asks[i].day = static_cast<std::uint32_t>(it - out.days.begin());
  }
  return out;
}

DecidedList decided_list(const Model& m, const DecidedIndex& index, Time now, const Zone& zone) {
  DecidedList out;
  out.chips = no_chips();
  // One match of the typed words per ask serves the chips' counts and the shown asks.
  const std::vector<std::uint8_t> matched = index.matching(DecidedFilter(m.decided_filter));
  const std::size_t n = std::min(m.decided.size(), index.asks.size());
  // The shown asks counted by day, then placed day after day in their order within it.
  std::vector<std::size_t> per_day(index.days.size() + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (matched[i] == 0) continue;
    const DecidedIndex::Ask& e = index.asks[i];
    count_chip(out.chips, e.c);
    if (m.decided_chip && *m.decided_chip != e.c) continue;
    ++per_day[e.day + 1];
  }
  for (std::size_t d = 1; d < per_day.size(); ++d) per_day[d] += per_day[d - 1];
  const std::size_t shown = per_day.back();
  out.asks.resize(shown);
  std::vector<std::uint32_t> likes(shown);
  std::vector<std::size_t> next(per_day.begin(), per_day.end() - 1);
  for (std::size_t i = 0; i < n; ++i) {
    const DecidedIndex::Ask& e = index.asks[i];
    if (matched[i] == 0 || (m.decided_chip && *m.decided_chip != e.c)) continue;
    const std::size_t at = next[e.day]++;
    out.asks[at] = &m.decided[i];
    likes[at] = e.like;
  }
  const std::chrono::year_month_day today = zone.date(now);
  for (std::size_t d = 0; d < index.days.size(); ++d) {
    if (per_day[d] == per_day[d + 1]) continue;
    out.days.push_back({decided_day(index.days[d], today), decided_runs(m, out.asks, likes, per_day[d], per_day[d + 1])});
  }
  return out;
}

DecidedList decided_list(const Model& m, Time now, const Zone& zone) {
  return decided_list(m, decided_index(m, zone), now, zone);
}

bool Model::set_decided_filter(std::string_view text) {
  if (decided_filter == text) return false;
  decided_filter = std::string(text);
  return true;
}

void Model::toggle_decided_fold(const std::string& bead, std::uint64_t ask) {
  auto key = std::make_pair(bead, ask);
  auto it = decided_folds.find(key);
  if (it != decided_folds.end()) {
    decided_folds.erase(it);
  } else {
    decided_folds.insert(std::move(key));
  }
}

std::string Model::decided_long_outcome(const api::DecidedAsk& a, const Zone& zone) {
  if (a.state == "taken back") return model::taken_back(a);
  if (a.state == "put aside") {
    if (!a.return_at.empty()) return "put aside, back " + clock(a.return_at, zone);
    return "put aside";
  }
  if (a.state == "declined") {
    if (a.secret) return "you declined";
    return "you declined: " + plain(a.words);
  }
  if (a.state == "answered") {
    if (!a.given.empty() && !a.setup) return "you gave " + joined_plain(a.given);
    if (!a.setup && a.ran) {
      std::string line = plain(a.ran->line());
      if (a.ran->failed) return "approved, failed: " + line;
      if (a.ran->result == "approved, to be carried out") return "approved, being carried out: " + line;
      return "approved, ran: " + line;
    }
    if (a.setup && a.ran) return setup_state(a, *a.setup, *a.ran);
    if (a.option != 0) {
      if (a.option_label == "You decide") return "left to " + plain(a.asker);
      return "you picked " + std::to_string(a.option) + " \u00B7 " + plain(a.option_label);
    }
    return "you answered: " + plain(a.words);
  }
  return plain(a.asker) + " \u00B7 " + plain(a.state);
}

std::optional<DecidedDetail> Model::decided_detail(const std::string& bead, std::uint64_t number,
                                                   const Zone& zone) const {
  auto it = std::find_if(decided.begin(), decided.end(),
                         [&](const api::DecidedAsk& a) { return a.bead == bead && a.ask == number; });
  if (it == decided.end()) return std::nullopt;
  const api::DecidedAsk& a = *it;
  bool approval = a.run.has_value() || a.setup.has_value();
  DecidedDetail d;
  d.bead = a.bead;
  d.title = plain(a.bead_title);
  d.question = card_question(a.question, a.asker, approval);
  d.asker = plain(a.asker);
  d.state = a.state;
  d.outcome = decided_long_outcome(a, zone);
  d.label = plain(a.option_label);
  d.words = plain(a.words);
  d.return_at = a.return_at;
  if (auto b = beads.find(bead); b != beads.end()) {
    d.body = plain(b->second.body);
    for (const api::BeadNote& n : b->second.notes) d.notes.push_back(card_note(n));
    std::vector<std::string_view> texts;
    for (const api::BeadNote& n : b->second.notes) texts.push_back(n.text);
    d.doc = design_doc(b->second.id, b->second.body, texts);
  }
  if (const api::BeadAsk* r = bead_ask(bead, number)) {
    if (r->recommend >= 1 && r->recommend <= r->options.size())
      d.recommended = plain(r->options[r->recommend - 1].label);
    d.context = context_lines(r->context, a.asker, approval);
    d.options = options_of(r->options);
    d.recommend = r->recommend;
    d.why = plain(r->why);
    d.about = r->about;
  }
  d.weight = a.weight;
  d.account = account_choice(bead, number);
  d.secret = a.secret;
  d.run = a.run;
  d.setup = a.setup;
  d.identity = a.identity;
  d.ran = a.ran;
  d.ask = a.ask;
  d.option = a.option;
  if (auto c = choices.find({bead, number}); c != choices.end()) d.choice = c->second;
  d.expanded = expanded.count({bead, number}) > 0;
  return d;
}

}  // namespace model

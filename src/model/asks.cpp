#include <algorithm>

#include "model/lines.h"
#include "model/model.h"
#include "model/timetable.h"

namespace model {

namespace {

bool same_ask(const api::OpenAsk& a, std::string_view bead, std::uint64_t ask) {
  return a.bead == bead && a.ask == ask;
}
bool same_ask(const api::DecidedAsk& a, std::string_view bead, std::uint64_t ask) {
  return a.bead == bead && a.ask == ask;
}

AskKey key(std::string_view bead, std::uint64_t ask) { return {std::string(bead), ask}; }

}  // namespace

const api::OpenAsk* Model::open_ask(std::string_view bead, std::uint64_t ask) const {
  for (const auto& a : open_asks) {
    if (same_ask(a, bead, ask)) return &a;
  }
  return nullptr;
}

const api::DecidedAsk* Model::decided_ask(std::string_view bead, std::uint64_t ask) const {
  for (const auto& d : decided) {
    if (same_ask(d, bead, ask)) return &d;
  }
  return nullptr;
}

api::DecidedAsk* Model::decided_ask(std::string_view bead, std::uint64_t ask) {
  for (auto& d : decided) {
    if (same_ask(d, bead, ask)) return &d;
  }
  return nullptr;
}

// ---- Open asks and the decisions list ----

std::vector<News> Model::ask_news(const std::vector<api::OpenAsk>& open,
                                  const std::vector<api::OpenAsk>& before_open,
                                  const std::vector<api::DecidedAsk>& before_decided) const {
  std::vector<News> out;
  for (const auto& a : open) {
    bool was_open = std::any_of(before_open.begin(), before_open.end(),
                                [&](const auto& b) { return same_ask(b, a.bead, a.ask); });
    if (was_open) continue;
    bool decided_before = std::any_of(before_decided.begin(), before_decided.end(), [&](const auto& d) {
      return same_ask(d, a.bead, a.ask) && d.state != "put aside";
    });
    if (decided_before) continue;
    News n;
    n.from = a.asker;
    n.text = a.question;
    n.row = Selected::Decision{a.bead};
    n.kind = Kind::Decisions;
    n.in_view = selected && *selected == n.row;
    out.push_back(std::move(n));
  }
  return out;
}

Effects Model::asks(api::Asks fresh) {
  std::vector<api::OpenAsk> before_open = std::move(open_asks);
  std::vector<api::DecidedAsk> before_decided = std::move(decided);
  open_asks = std::move(fresh.open);
  decided = std::move(fresh.decided);

  auto items = ask_news(open_asks, before_open, before_decided);
  std::size_t first_item = news.size();
  news.insert(news.end(), items.begin(), items.end());

  std::unordered_set<std::string> in_use;
  for (const auto& a : open_asks) in_use.insert(a.bead);
  for (const auto& d : decided) in_use.insert(d.bead);
  if (selected) {
    if (const auto* b = selected->as<Selected::Bead>()) in_use.insert(b->name);
  }
  if (bead_shown) in_use.insert(*bead_shown);
  std::erase_if(beads, [&](const auto& kv) { return !in_use.contains(kv.first); });
  std::erase_if(choices, [&](const auto& kv) { return !in_use.contains(kv.first.first); });
  std::erase_if(expanded, [&](const auto& k) { return !in_use.contains(k.first); });
  std::erase_if(current, [&](const auto& kv) { return !in_use.contains(kv.first); });

  Effects effects = reselect();
  for (std::size_t i = first_item; i < news.size(); ++i) {
    news[i].in_view = selected && *selected == news[i].row;
  }
  std::optional<std::string> selected_bead;
  if (selected) {
    if (const auto* d = selected->as<Selected::Decision>()) selected_bead = d->bead;
    if (const auto* d = selected->as<Selected::Decided>()) selected_bead = d->bead;
    if (const auto* b = selected->as<Selected::Bead>()) selected_bead = b->name;
  }
  if (effects.empty() && selected_bead) effects = open();
  if (aside) return effects;
  std::unordered_set<std::string> asked;
  for (const auto& a : open_asks) {
    if (beads.contains(a.bead) || (selected_bead && *selected_bead == a.bead)) continue;
    if (!asked.insert(a.bead).second) continue;
    effects.push_back(Effect::Bead{a.bead});
  }
  return effects;
}

std::vector<BeadAsks> Model::decision_beads(const std::vector<api::OpenAsk>& open) {
  std::vector<BeadAsks> out;
  std::unordered_map<std::string_view, std::size_t> place;
  for (const auto& a : open) {
    auto [it, fresh] = place.try_emplace(a.bead, out.size());
    if (fresh) out.emplace_back(a.bead, std::vector<const api::OpenAsk*>{});
    out[it->second].second.push_back(&a);
  }
  return out;
}

std::vector<BeadAsks> Model::beads_by_topic(const std::vector<api::OpenAsk>& open) {
  std::vector<std::pair<std::string, std::vector<BeadAsks>>> topics;
  for (auto& bead : decision_beads(open)) {
    std::string topic = display_topic(bead.second.front()->topic);
    auto group = std::find_if(topics.begin(), topics.end(), [&](const auto& t) { return t.first == topic; });
    if (group == topics.end()) {
      topics.emplace_back(std::move(topic), std::vector<BeadAsks>{});
      group = topics.end() - 1;
    }
    group->second.push_back(std::move(bead));
  }
  std::vector<BeadAsks> out;
  for (auto& [topic, beads] : topics) {
    (void)topic;
    for (auto& b : beads) out.push_back(std::move(b));
  }
  return out;
}

std::uint64_t Model::decisions_count() const {
  std::unordered_set<std::string_view> names;
  for (const auto& a : open_asks) names.insert(a.bead);
  return names.size();
}

std::string decision_meta(const api::OpenAsk& ask, std::optional<std::size_t> options, Time now) {
  std::vector<std::string> parts;
  if (!ask.asker.empty()) parts.push_back(ask.asker);
  if (options && *options == 1) {
    parts.emplace_back("1 option");
  } else if (options && *options >= 2) {
    parts.push_back(std::to_string(*options) + " options");
  } else if (ask.secret) {
    parts.emplace_back("secret wanted");
  } else if (ask.run || ask.setup) {
    parts.emplace_back("approval wanted");
  } else {
    parts.emplace_back("words wanted");
  }
  if (auto age = waits(ask.since, now); !age.empty()) parts.push_back(std::move(age));
  return join(parts, " · ");
}

std::vector<TopicGroup> Model::decision_groups(Time now) const {
  std::vector<TopicGroup> out;
  auto options_of = [&](const api::OpenAsk& a) -> std::optional<std::size_t> {
    if (const auto* r = bead_ask(a.bead, a.ask)) return r->options.size();
    return std::nullopt;
  };
  for (const auto& [bead, asks] : beads_by_topic(open_asks)) {
    const api::OpenAsk& first = *asks.front();
    DecisionRow row;
    row.bead = bead;
    if (asks.size() == 1) {
      row.title = plain(first.question);
      row.meta = decision_meta(first, options_of(first), now);
    } else {
      const std::string& title = first.bead_title.empty() ? bead : first.bead_title;
      row.title = first_line(title) + ": " + std::to_string(asks.size()) + " questions";
      for (const auto* a : asks) {
        row.asks.push_back(DecisionRowAsk{plain(a->question), decision_meta(*a, options_of(*a), now), a->ask});
      }
      row.meta = waits(first.since, now);
    }
    row.short_id = short_id(bead);
    row.selected = selected && *selected == Selected(Selected::Decision{bead});
    std::string topic = display_topic(first.topic);
    auto group = std::find_if(out.begin(), out.end(), [&](const auto& g) { return g.topic == topic; });
    if (group == out.end()) {
      out.push_back(TopicGroup{std::move(topic), {}});
      group = out.end() - 1;
    }
    group->rows.push_back(std::move(row));
  }
  return out;
}

bool Model::secret_ask(const News& item) const {
  if (item.kind != Kind::Decisions) return false;
  const auto* d = item.row.as<Selected::Decision>();
  if (!d) return false;
  return std::any_of(open_asks.begin(), open_asks.end(), [&](const auto& a) {
    return a.secret && a.bead == d->bead && a.asker == item.from && a.question == item.text;
  });
}

// ---- The decision card ----

const api::BeadAsk* Model::bead_ask(std::string_view bead, std::uint64_t ask) const {
  auto it = beads.find(std::string(bead));
  if (it == beads.end()) return nullptr;
  for (const auto& a : it->second.asks) {
    if (a.ask == ask) return &a;
  }
  return nullptr;
}

CardNote card_note(const api::BeadNote& note) {
  return CardNote{note.author, note.at, plain(note.text), note.files};
}

std::string card_question(std::string_view question, std::string_view asker, bool approval) {
  if (!approval) return plain(question);
  std::vector<std::string> lines;
  for (const auto& line : asker_lines(question)) {
    lines.push_back(std::string(asker) + " says: " + line);
  }
  return join(lines, "\n");
}

std::optional<DecisionDetail> Model::decision_detail(std::string_view bead, Time now) const {
  auto groups = decision_beads(open_asks);
  auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == bead; });
  if (group == groups.end()) return std::nullopt;
  const auto& asks = group->second;
  std::uint64_t current_number = current_of(bead, asks);
  DecisionDetail card;
  card.bead = std::string(bead);
  if (auto it = beads.find(card.bead); it != beads.end()) {
    const api::Bead& record = it->second;
    card.body = plain(record.body);
    for (const auto& n : record.notes) card.notes.push_back(card_note(n));
    card.doc = design_doc(record).value_or("");
  }
  card.title = asks.front()->bead_title;
  card.topic = display_topic(asks.front()->topic);
  for (const auto* a : asks) {
    const api::BeadAsk* r = bead_ask(bead, a->ask);
    bool approval = a->run.has_value() || a->setup.has_value();
    DecisionAsk block;
    block.question = card_question(a->question, a->asker, approval);
    block.asker = a->asker;
    block.waits = waits(a->since, now);
    if (r) {
      if (r->recommend >= 1 && r->recommend <= r->options.size()) {
        block.recommended = plain(r->options[r->recommend - 1].label);
      }
      for (const auto& c : r->context) {
        if (!approval) {
          block.context.push_back(plain(c));
          continue;
        }
        for (const auto& line : asker_lines(c)) block.context.push_back(a->asker + " says: " + line);
      }
      for (std::size_t i = 0; i < r->options.size(); ++i) {
        block.options.push_back(
            CardOption{plain(r->options[i].label), plain(r->options[i].consequence), i + 1});
      }
      block.recommend = r->recommend;
      block.why = plain(r->why);
      block.about = r->about;
      block.state = r->state;
    } else {
      block.state = "open";
    }
    if (auto c = choices.find(key(bead, a->ask)); c != choices.end()) block.choice = c->second;
    block.expanded = expanded.contains(key(bead, a->ask));
    block.secret = a->secret;
    block.run = a->run;
    block.setup = a->setup;
    block.identity = a->identity;
    block.weight = a->weight;
    block.account = account_choice(bead, a->ask);
    block.ask = a->ask;
    block.current = a->ask == current_number;
    card.asks.push_back(std::move(block));
  }
  return card;
}

// ---- Decision outcomes ----

api::DecidedAsk* Model::take_open(std::string_view bead, std::uint64_t ask) {
  auto it = std::find_if(open_asks.begin(), open_asks.end(),
                         [&](const auto& a) { return same_ask(a, bead, ask); });
  if (it == open_asks.end()) return nullptr;
  api::OpenAsk a = std::move(*it);
  open_asks.erase(it);
  api::DecidedAsk d;
  d.bead = std::move(a.bead);
  d.bead_title = std::move(a.bead_title);
  d.topic = std::move(a.topic);
  d.ask = a.ask;
  d.question = std::move(a.question);
  d.asker = std::move(a.asker);
  d.since = std::move(a.since);
  d.secret = std::move(a.secret);
  d.concealed = a.concealed;
  d.run = std::move(a.run);
  d.setup = std::move(a.setup);
  d.identity = std::move(a.identity);
  d.weight = std::move(a.weight);
  decided.insert(decided.begin(), std::move(d));
  return &decided.front();
}

api::DecidedAsk* Model::answered_entry(std::string_view bead, std::uint64_t ask, bool& taken) {
  api::DecidedAsk* d = decided_ask(bead, ask);
  taken = d == nullptr;
  if (d) {
    d->return_at.clear();
  } else {
    d = take_open(bead, ask);
    if (!d) return nullptr;
  }
  d->state = "answered";
  return d;
}

Effects Model::decided_end(std::string_view bead) {
  Effects out = reselect();
  out.push_back(Effect::Asks{});
  out.push_back(Effect::Bead{std::string(bead)});
  return out;
}

Effects Model::picked(std::string_view bead, std::uint64_t ask, std::uint64_t option,
                      std::string_view words) {
  // The label of the option sent; an answer of words alone has none.
  std::string label;
  if (option != 0) {
    if (const auto* r = bead_ask(bead, ask); r && option <= r->options.size()) {
      label = r->options[option - 1].label;
    }
  }
  std::string trimmed(trim(words));
  bool taken = false;
  api::DecidedAsk* d = answered_entry(bead, ask, taken);
  if (!d) return {};
  d->option = option;
  d->option_label = std::move(label);
  d->words = std::move(trimmed);
  choices.erase(key(bead, ask));
  accounts.erase(key(bead, ask));
  return decided_end(bead);
}

Effects Model::approved(std::string_view bead, std::uint64_t ask, const api::Approved& answer) {
  api::Ran ran;
  ran.argv = answer.argv;
  ran.result = answer.result;
  ran.failed = false;
  bool taken = false;
  api::DecidedAsk* d = answered_entry(bead, ask, taken);
  if (!d) return {};
  if (taken) {
    d->secret.reset();
    d->setup.reset();
  }
  d->ran = std::move(ran);
  return decided_end(bead);
}

Effects Model::setup_approved(std::string_view bead, std::uint64_t ask, std::uint64_t option,
                              const api::SetupApproved& answer) {
  const api::Setup* s = nullptr;
  if (const auto* a = open_ask(bead, ask); a && a->setup) {
    s = &*a->setup;
  } else if (const auto* d = decided_ask(bead, ask); !a && d && d->setup) {
    s = &*d->setup;
  }
  if (s) {
    for (std::size_t i = 0; i < s->presets.size(); ++i) {
      if (s->presets[i].name == answer.preset) {
        option = i + 1;
        break;
      }
    }
  }
  bool taken = false;
  api::DecidedAsk* d = answered_entry(bead, ask, taken);
  if (!d) return {};
  d->option = option;
  d->option_label = answer.preset;
  d->given = answer.given;
  api::Ran ran;
  ran.argv = {"setup", answer.pack};
  ran.result = answer.result;
  ran.failed = false;
  d->ran = std::move(ran);
  choices.erase(key(bead, ask));
  accounts.erase(key(bead, ask));
  return decided_end(bead);
}

Effects Model::declined(std::string_view bead, std::uint64_t ask, std::string_view words) {
  std::string trimmed(trim(words));
  if (trimmed.empty()) {
    bool wants_secret = false;
    if (const auto* a = open_ask(bead, ask)) {
      wants_secret = a->secret.has_value();
    } else if (const auto* d = decided_ask(bead, ask)) {
      wants_secret = d->secret.has_value();
    }
    if (!wants_secret) return {};
  }
  api::DecidedAsk* d = take_open(bead, ask);
  if (!d) return {};
  d->state = "declined";
  d->words = std::move(trimmed);
  choices.erase(key(bead, ask));
  accounts.erase(key(bead, ask));
  return decided_end(bead);
}

Effects Model::deferred(std::string_view bead, std::uint64_t ask) {
  api::DecidedAsk* d = take_open(bead, ask);
  if (!d) return {};
  d->state = "put aside";
  choices.erase(key(bead, ask));
  accounts.erase(key(bead, ask));
  return decided_end(bead);
}

Effects Model::gave(std::string_view bead, std::uint64_t ask, const std::vector<std::string>& names) {
  bool taken = false;
  api::DecidedAsk* d = answered_entry(bead, ask, taken);
  if (!d) return {};
  if (taken) {
    d->run.reset();
    d->setup.reset();
  }
  d->given = names;
  return decided_end(bead);
}

std::optional<Time> Model::next_return(std::optional<Time> after) const {
  std::optional<Time> best;
  for (const auto& d : decided) {
    if (d.state != "put aside") continue;
    auto t = parse_time(d.return_at);
    if (!t || (after && *t <= *after)) continue;
    if (!best || *t < *best) best = t;
  }
  return best;
}

std::string taken_back(const api::DecidedAsk& entry) {
  std::string w = plain(entry.words);
  const std::string& b = entry.by;
  if (!b.empty() && !w.empty()) return "taken back by " + b + ": " + w;
  if (!b.empty()) return "taken back by " + b;
  if (!w.empty()) return w;
  return "taken back";
}

// ---- Choices on a card ----

std::uint64_t Model::current_of(std::string_view bead, const std::vector<const api::OpenAsk*>& asks) const {
  std::uint64_t fallback = asks.empty() ? 0 : asks.front()->ask;
  auto it = current.find(std::string(bead));
  if (it == current.end()) return fallback;
  for (const auto* a : asks) {
    if (a->ask == it->second) return it->second;
  }
  return fallback;
}

std::optional<std::uint64_t> Model::current_for(std::string_view bead) const {
  std::vector<const api::OpenAsk*> asks;
  for (const auto& a : open_asks) {
    if (a.bead == bead) asks.push_back(&a);
  }
  if (asks.empty()) return std::nullopt;
  return current_of(bead, asks);
}

std::optional<AskKey> Model::current_ask() const {
  if (!selected) return std::nullopt;
  const auto* d = selected->as<Selected::Decision>();
  if (!d) return std::nullopt;
  auto n = current_for(d->bead);
  if (!n) return std::nullopt;
  return AskKey{d->bead, *n};
}

void Model::select_ask(std::string_view bead, std::uint64_t ask) {
  if (open_ask(bead, ask)) current[std::string(bead)] = ask;
}

bool Model::taken_back(std::string_view bead, std::uint64_t ask) const {
  return std::any_of(decided.begin(), decided.end(), [&](const auto& d) {
    return same_ask(d, bead, ask) && d.state == "taken back";
  });
}

void Model::choose(std::string_view bead, std::uint64_t ask, std::uint64_t n) {
  if (n == 0 || taken_back(bead, ask)) return;
  const auto* r = bead_ask(bead, ask);
  if (!r || n > r->options.size()) return;
  choices[key(bead, ask)] = n;
}

void Model::move_choice(std::string_view bead, std::uint64_t ask, std::int64_t step) {
  const auto* r = bead_ask(bead, ask);
  if (!r) return;
  auto m = static_cast<std::int64_t>(r->options.size());
  if (m == 0 || taken_back(bead, ask)) return;
  std::int64_t value;
  auto it = choices.find(key(bead, ask));
  if (it != choices.end() && it->second >= 1 && static_cast<std::int64_t>(it->second) <= m) {
    auto c = static_cast<std::int64_t>(it->second);
    value = (((c - 1 + step) % m) + m) % m + 1;
  } else {
    value = step < 0 ? m : 1;
  }
  choices[key(bead, ask)] = static_cast<std::uint64_t>(value);
}

void Model::clear_choice(std::string_view bead, std::uint64_t ask) { choices.erase(key(bead, ask)); }

std::pair<bool, std::uint64_t> Model::setup_pick(std::string_view bead, std::uint64_t ask) const {
  const auto* r = bead_ask(bead, ask);
  if (!r || r->options.empty() || !r->setup) return {false, 0};
  std::uint64_t n = r->recommend;
  if (auto it = choices.find(key(bead, ask)); it != choices.end()) n = it->second;
  if (n == 0) return {false, 0};
  return {n <= r->options.size(), n};
}

namespace {

bool offers(const api::Setup& s, std::string_view account) {
  return std::any_of(s.candidates.begin(), s.candidates.end(),
                     [&](const auto& c) { return c.source == account; });
}

}  // namespace

void Model::take_account(std::string_view bead, std::uint64_t ask, std::string_view account) {
  std::optional<api::Setup> s;
  if (const auto* a = open_ask(bead, ask)) {
    s = a->setup;
  } else if (const auto* d = decided_ask(bead, ask)) {
    s = d->setup;
  }
  if (!s || !offers(*s, account)) return;
  auto k = key(bead, ask);
  if (auto it = accounts.find(k); it != accounts.end() && it->second == account) {
    accounts.erase(it);
    return;
  }
  accounts[k] = std::string(account);
}

void Model::clear_account(std::string_view bead, std::uint64_t ask) { accounts.erase(key(bead, ask)); }

std::string Model::account_choice(std::string_view bead, std::uint64_t ask) const {
  auto it = accounts.find(key(bead, ask));
  if (it == accounts.end()) return {};
  const std::optional<api::Setup>* s = nullptr;
  if (const auto* a = open_ask(bead, ask)) {
    s = &a->setup;
  } else if (const auto* d = decided_ask(bead, ask)) {
    s = &d->setup;
  }
  if (!s || !*s || !offers(**s, it->second)) return {};
  return it->second;
}

void Model::toggle_texts(std::string_view bead, std::uint64_t ask) {
  auto k = key(bead, ask);
  if (!texts.erase(k)) texts.insert(std::move(k));
}

bool Model::texts_shown(std::string_view bead, std::uint64_t ask) const {
  return texts.contains(key(bead, ask));
}

void Model::toggle_expand(std::string_view bead, std::uint64_t ask) {
  auto k = key(bead, ask);
  if (!expanded.erase(k)) expanded.insert(std::move(k));
}

std::optional<api::Secret> Model::secret(std::string_view bead, std::uint64_t ask) const {
  if (const auto* a = open_ask(bead, ask)) return a->secret;
  if (const auto* d = decided_ask(bead, ask)) return d->secret;
  return std::nullopt;
}

std::optional<api::Setup> Model::setup(std::string_view bead, std::uint64_t ask) const {
  if (const auto* a = open_ask(bead, ask)) return a->setup;
  if (const auto* d = decided_ask(bead, ask)) return d->setup;
  return std::nullopt;
}

std::optional<api::Secret> Model::giving(std::string_view bead, std::uint64_t ask) const {
  bool closed = std::any_of(decided.begin(), decided.end(), [&](const auto& d) {
    return same_ask(d, bead, ask) && (d.state == "taken back" || d.state == "declined");
  });
  if (closed) return std::nullopt;
  return secret(bead, ask);
}

namespace {

bool settled(const std::vector<api::DecidedAsk>& decided, std::string_view bead, std::uint64_t ask) {
  return std::any_of(decided.begin(), decided.end(), [&](const auto& d) {
    return same_ask(d, bead, ask) && d.state != "put aside";
  });
}

}  // namespace

std::optional<api::Run> Model::approving(std::string_view bead, std::uint64_t ask) const {
  if (settled(decided, bead, ask)) return std::nullopt;
  if (const auto* a = open_ask(bead, ask)) return a->run;
  if (const auto* d = decided_ask(bead, ask)) return d->run;
  return std::nullopt;
}

std::optional<api::Setup> Model::setup_approving(std::string_view bead, std::uint64_t ask) const {
  if (settled(decided, bead, ask)) return std::nullopt;
  return setup(bead, ask);
}

std::optional<AnswerAction> Model::answer_action(std::string_view bead, std::uint64_t ask,
                                                 std::string_view words) const {
  const auto* r = bead_ask(bead, ask);
  if (!r || taken_back(bead, ask)) return std::nullopt;
  if (secret(bead, ask) || r->secret) return std::nullopt;
  const api::OpenAsk* open = open_ask(bead, ask);
  const api::DecidedAsk* done = decided_ask(bead, ask);
  bool has_run = open ? open->run.has_value() : (done && done->run.has_value());
  if (has_run || r->run || setup(bead, ask) || r->setup) return std::nullopt;
  std::string w(trim(words));
  if (!r->options.empty()) {
    if (auto it = choices.find(key(bead, ask)); it != choices.end()) {
      return AnswerAction{AnswerAction::Answer{w, it->second}};
    }
    if (done) return std::nullopt;
    if (r->recommend != 0) return AnswerAction{AnswerAction::Answer{w, r->recommend}};
    if (!w.empty()) return AnswerAction{AnswerAction::Note{w}};
    return std::nullopt;
  }
  if (!w.empty()) return AnswerAction{AnswerAction::Answer{w, 0}};
  return std::nullopt;
}

std::optional<std::string> Model::unwritable(std::string_view p) const {
  if (row_of(p)) return std::nullopt;
  if (p.find('@') != std::string_view::npos) {
    return std::string(p) + " cannot be written to from here: the link does not expose them";
  }
  return std::string(p) +
         " cannot be written to from here: no member of this yard's crew and no user of it is called that";
}

}  // namespace model

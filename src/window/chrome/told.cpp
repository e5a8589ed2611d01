// The updates of the shown yard and of the held ones.
#include <algorithm>
#include <thread>
#include <utility>

#include "model/text.h"
#include "util/memory.h"
#include "window/cabwright.h"

namespace window {

namespace {

using U = session::Update;

// Adds a mark the window has not kept yet: the settings keep it from now on.
settings::Settings seen_at(settings::Settings s, const std::string& name, std::uint64_t head) {
  s.timetable_seen[name] = head;
  return s;
}

bool asks_bead(const model::Effects& effects, const std::string& name) {
  return std::any_of(effects.begin(), effects.end(), [&](const model::Effect& e) {
    const auto* b = e.as<model::Effect::Bead>();
    return b != nullptr && b->name == name;
  });
}

}  // namespace

std::optional<std::string> failure_notice(model::State& s) {
  std::string joined;
  for (auto* part : {&s.arrivals_error, &s.flows_error, &s.grants_error, &s.teammates_error, &s.pairing_error}) {
    if (auto sentence = std::exchange(*part, std::nullopt)) joined += (joined.empty() ? "" : "; ") + *sentence;
  }
  if (joined.empty()) return std::nullopt;
  return model::plain(joined);
}

void Cabwright::told_of(std::uint64_t yard_key, session::Update update, Cx& cx) {
  if (yard_key == shown_yard().key) return told(std::move(update), cx);
  auto* h = find_yard(yard_key);
  if (h == nullptr) return;
  const std::string name = h->first;
  if (auto* s = update.get<U::Snapshot>()) return held_snapshot(*h, std::move(s->state), cx);
  if (auto* e = update.get<U::Event>()) {
    change_in(yard_key, cx, [&](model::Model& m) { return m.event(e->event); });
    cx.notify();
    return;
  }
  if (!troubled(*h, update, cx)) yard_removed(name, cx);
}

bool Cabwright::troubled(std::pair<const std::string, state::Yard>& y, session::Update& update, Cx& cx) {
  std::string sentence, word;
  std::uint8_t kind = state::Retried;
  if (auto* t = update.get<U::Trouble>()) {
    sentence = std::move(t->sentence);
    word = std::move(t->word);
  } else if (auto* t = update.get<U::NotLetIn>()) {
    sentence = std::move(t->sentence);
    kind = state::NotLetIn;
    word = "pair again";
  } else if (auto* t = update.get<U::SignedOut>()) {
    sentence = std::move(t->sentence);
    kind = state::SignedOut;
    word = "sign in again";
  } else {
    return false;
  }
  y.second.trouble = std::move(sentence);
  y.second.trouble_kind = kind;
  status_words[y.first] = std::move(word);
  if (y.first == yard_name) stop_question.reset();
  cx.notify();
  return true;
}

void Cabwright::held_snapshot(std::pair<const std::string, state::Yard>& entry, std::unique_ptr<model::State> s,
                              Cx& cx) {
  const std::string& name = entry.first;
  state::Yard& h = entry.second;
  h.me = std::exchange(s->me, std::nullopt);
  auto notice_text = failure_notice(*s);
  const std::uint64_t head = s->head;
  const bool first = !h.model;
  model::Effects effects;
  std::optional<model::Model> next;
  if (first) {
    next = model::Model::new_aside(std::move(*s));
  } else {
    auto [m, e] = h.model->resumed(std::move(*s), settings.mode_of(name));
    next = std::move(m);
    effects = std::move(e);
  }
  if (notice_text) next->notice = std::move(*notice_text);
  const auto seen = settings.timetable_seen_of(name);
  if (first) {
    next->timetable_stamp = seen ? std::min(*seen, head) : head;
    if (next->timetable_stamp < head) effects.push_back(model::Effect::TimetableNews{next->timetable_stamp, head});
  }
  auto items = std::exchange(next->news, {});
  h.model = std::move(next);
  h.trouble.reset();
  status_words.erase(name);
  const std::uint64_t yard_key = h.key;
  const std::string yard_of = name;
  run_in(yard_key, std::move(effects), cx);
  schedule_return_in(yard_key, cx);
  tell(yard_of, std::move(items), false, cx);
  if (first && !seen) set(seen_at(settings, yard_of, head), cx);
  cx.notify();
}

void Cabwright::told(session::Update update, Cx& cx) {
  const bool had_trouble = shown_yard().trouble.has_value();
  if (auto* e = update.get<U::Event>()) {
    if (shown_yard().model) {
      // A thread that follows its newest letter keeps fewer of those far above it.
      shown_yard().model->follows_newest = (view.stick_bottom || at_bottom()) && !view.pending_spot;
      change(cx, [&](model::Model& m) { return m.event(e->event); });
    }
    voice_event(e->event, cx);
  } else if (auto* s = update.get<U::Snapshot>()) {
    shown_snapshot(std::move(s->state), cx);
  } else if (!troubled(*open_yards.find(yard_name), update, cx)) {
    return yard_removed(std::string(yard_name), cx);
  }
  closing(had_trouble, cx);
}

void Cabwright::closing(bool had_trouble, Cx& cx) {
  if (had_trouble != shown_yard().trouble.has_value()) refresh_switch(cx);
  if (!had_trouble && shown_yard().trouble) voice_trouble_began(cx);
  cx.notify();
}

void Cabwright::shown_snapshot(std::unique_ptr<model::State> s, Cx& cx) {
  shown_yard().me = std::exchange(s->me, std::nullopt);
  auto notice_text = failure_notice(*s);
  const std::optional<model::Selected> old = shown_yard().model ? shown_yard().model->selected : std::nullopt;
  const model::Mode mode = settings.mode_of(yard_name);
  const bool first = !shown_yard().model;
  const state::Place place = shown_yard().place.value_or(state::Place{});
  std::optional<model::Model> next;
  model::Effects effects;
  if (first) {
    auto [m, e] = model::Model::new_returning(std::move(*s), mode, place.row(mode), place.flags);
    next = std::move(m);
    effects = std::move(e);
  } else {
    auto [m, e] = shown_yard().model->resumed(std::move(*s), mode);
    next = std::move(m);
    effects = std::move(e);
    if (drawer_bead) {
      for (auto& more : next->read_bead(*drawer_bead)) {
        const auto* b = more.as<model::Effect::Bead>();
        if (b == nullptr || !asks_bead(effects, b->name)) effects.push_back(std::move(more));
      }
    }
  }
  if (notice_text) next->notice = std::move(*notice_text);
  next->set_decided_filter(decisions.decided_filter.read().value());
  if (first) first_read(*next, effects, place, mode, cx);
  shown_yard().model = std::move(next);
  away_details = false;
  if (shown_yard().trouble) {
    if (adding && !settings_open) {
      answered_while_adding = true;
    } else {
      shown_yard().trouble.reset();
    }
  }
  status_words.erase(yard_name);
  if (first) {
    if (notice_before_model) shown_yard().model->notice = *std::exchange(notice_before_model, std::nullopt);
    std::string kept = typed_for(shown_yard().model->selected);
    if (!kept.empty()) take_words(std::move(kept));
  }
  turned(old, cx);
  on_yard_shown(false);
  shown(cx);
  pictures(cx);
  run_in(shown_yard().key, std::move(effects), cx);
  schedule_return_in(shown_yard().key, cx);
  news(cx);
  // The model that was shown and the read it came from are gone. On a thread of its own,
  // outside the executor whose jobs the window waits on: nothing waits for it.
  std::thread([] { util::give_back_memory(); }).detach();
  start_failure.clear();
}

void Cabwright::first_read(model::Model& m, model::Effects& effects, const state::Place& place, model::Mode mode,
                           Cx& cx) {
  const std::uint64_t head = m.head;
  if (mode == model::Mode::Timetable) {
    m.unseen_beads.clear();
    m.timetable_stamp = head;
    set(seen_at(settings, yard_name, head), cx);
  } else if (auto seen = settings.timetable_seen_of(yard_name)) {
    m.timetable_stamp = std::min(*seen, head);
    if (*seen < head) effects.push_back(model::Effect::TimetableNews{*seen, head});
  } else {
    m.timetable_stamp = head;
    set(seen_at(settings, yard_name, head), cx);
  }
  m.expanded.insert(place.expanded.begin(), place.expanded.end());
  m.texts.insert(place.texts.begin(), place.texts.end());
  m.decided_folds.insert(place.decided_folds.begin(), place.decided_folds.end());
  m.decided_chip = place.chip;
  want_place(m.selected, place, mode);
}

void Cabwright::take_words(std::string kept) {
  words.update([&](input::Line& l, kit::Context<input::Line>& lx) {
    l.set_text(draft::rejoin(std::move(kept), l.value()), lx);
  });
}

}  // namespace window

// Every listed yard open at once: one shown, the others held whole; leaving the shown yard
// keeps the operator's place, and switching only chooses which one is shown.
#include <algorithm>
#include <utility>

#include "kit/window.h"
#include "model/text.h"
#include "window/cabwright.h"
#include "window/state/counts.h"
#include "window/yards/by_name.h"
#include "window/yards/look.h"
#include "window/list/kept.h"

namespace window {

namespace {

using S = model::Selected;
using yards::take_from;

}  // namespace

std::map<std::string, state::Yard> Cabwright::reopen_anew(std::optional<std::string> anew, Cx& cx) {
  auto open = [&](const std::string& name, std::optional<settings::Yard> entry, const settings::Settings& s) {
    auto opened = env.open(s, settings_file);
    if (opened) opened = api::Client(opened->way(), means.times.client);
    return begin(name, std::move(entry), std::move(opened), cx);
  };
  // What the yards closed kept, of those not opened anew.
  std::map<std::string, state::Yard> kept;
  if (env.yard) {
    const std::string name = *env.yard;
    if (held(name) != nullptr) open_yards.erase(name);
    state::Yard fresh = open(name, std::nullopt, settings);
    state::Yard left = leave_yard(name, yard_name != name, cx);
    left.hand_kept_to(fresh);
    open_yards.insert_or_assign(name, std::move(fresh));
  } else {
    const std::vector<settings::Yard> list = settings.yards;
    auto chosen_it = std::find_if(list.begin(), list.end(), [&](const auto& y) { return y.name == settings.open; });
    const std::string chosen = chosen_it != list.end() ? chosen_it->name : list.front().name;
    // An open yard stays open while the list holds the same yard under its name, it is not
    // the one to open anew, and it is not the chosen yard that could not be opened.
    auto stays = [&](const std::string& name, const std::optional<settings::Yard>& entry, bool has_client) {
      if (!entry || (anew && name == *anew) || (name == chosen && !has_client)) return false;
      return std::any_of(list.begin(), list.end(),
                         [&](const auto& y) { return y.name == name && y.same_yard(*entry); });
    };
    // A held yard that does not stay goes; what the operator kept in it goes over to the
    // same name opened anew.
    for (auto it = open_yards.begin(); it != open_yards.end();) {
      if (it->first == yard_name || stays(it->first, it->second.entry, it->second.client.has_value())) {
        ++it;
        continue;
      }
      it->second.hand_kept_to(kept[it->first]);
      it = open_yards.erase(it);
    }
    const state::Yard& shown = shown_yard();
    const bool keep_shown = stays(yard_name, shown.entry, shown.client.has_value());
    // The shown yard opened anew takes its place once it is left.
    std::optional<state::Yard> shown_anew;
    for (const auto& y : list) {
      const bool is_shown = y.name == yard_name;
      if ((keep_shown && is_shown) || (!is_shown && open_yards.count(y.name))) continue;
      state::Yard fresh = open(y.name, y, settings.opening(y.name));
      if (auto k = kept.find(y.name); k != kept.end()) k->second.hand_kept_to(fresh);
      if (is_shown) {
        shown_anew = std::move(fresh);
      } else {
        open_yards.insert_or_assign(y.name, std::move(fresh));
      }
    }
    if (keep_shown && yard_name == chosen) return kept;
    if (!(shown_anew && yard_name == chosen) && held(chosen) == nullptr) return kept;
    const std::string was = yard_name;
    state::Yard left = leave_yard(chosen, keep_shown, cx);
    if (shown_anew) {
      left.hand_kept_to(*shown_anew);
      open_yards.insert_or_assign(was, std::move(*shown_anew));
    } else if (!was.empty()) {
      left.hand_kept_to(kept[was]);
    }
    show_place(cx);
    retarget_addresses(cx);
  }
  // What the switcher, the agents and the telemetry sections knew was of the yard left.
  switch_reset(cx);
  agents_reset(cx);
  reset_telemetry();
  refresh_switch(cx);
  cx.notify();
  return kept;
}

void Cabwright::show_place(Cx& cx) {
  if (!shown_yard().model) return;
  const model::Mode mode = settings.mode_of(yard_name);
  const state::Place place = shown_yard().place.value_or(state::Place{});
  // A conversation left keeps its newest letters only: those down from its reading place
  // are read again before the place is given back.
  const auto row = place.row(mode);
  const auto* conversation = row ? row->as<S::Conversation>() : nullptr;
  if (conversation && place.thread && place.thread->mark.first != 0)
    shown_yard().model->read_back_to = std::pair{conversation->name, place.thread->mark.first};
  model::Effects reads = shown_yard().model->back_to(mode, row, place.flags);
  shown_yard().model->expanded.insert(place.expanded.begin(), place.expanded.end());
  shown_yard().model->texts.insert(place.texts.begin(), place.texts.end());
  shown_yard().model->decided_folds.insert(place.decided_folds.begin(), place.decided_folds.end());
  shown_yard().model->decided_chip = place.chip;
  shown_yard().model->set_decided_filter(decisions.decided_filter.read().value());
  if (mode == model::Mode::Timetable) {
    shown_yard().model->unseen_beads.clear();
    shown_yard().model->timetable_stamp = shown_yard().model->head;
  }
  if (notice_before_model) shown_yard().model->notice = *std::exchange(notice_before_model, std::nullopt);
  if (mode == model::Mode::Timetable) {
    settings::Settings next = settings;
    next.timetable_seen[yard_name] = shown_yard().model->timetable_stamp;
    set(std::move(next), cx);
  }
  want_place(shown_yard().model->selected, place, mode);
  std::string words_kept = typed_for(shown_yard().model->selected);
  words.update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(std::move(words_kept), lx); });
  on_yard_shown(true);
  shown(cx);
  if (!shown_yard().trouble) {
    pictures(cx);
    run_in(shown_yard().key, std::move(reads), cx);
  }
  cx.notify();
}

state::Yard Cabwright::leave_yard(const std::string& next, bool keep, Cx& cx) {
  end_voice(cx);
  voice_refusal.reset();
  const std::optional<model::Model>& m = shown_yard().model;
  if (m && m->selected) {
    const S row = *m->selected;
    // A place not given back yet is still the one to come back to.
    if (!view.pending_restore && !view.pending_spot) {
      state::Place place = shown_yard().place.value_or(state::Place{});
      const auto mode = static_cast<std::size_t>(settings.mode_of(yard_name));
      place.rows[mode] = row;
      place.list[mode] = std::max(0.0f, -view.list_scroll.offset().y);
      if (row.is<S::Conversation>() || row.is<S::Yard>()) {
        place.thread = talk_spot();
        place.central = 0;
      } else {
        place.thread.reset();
        place.central = std::max(0.0f, -view.board_scroll.offset().y);
      }
      place.expanded = m->expanded;
      place.texts = m->texts;
      place.decided_folds = m->decided_folds;
      place.flags = model::ViewFlags{m->show_decided, m->show_quiet, m->departures};
      place.chip = m->decided_chip;
      shown_yard().place = std::move(place);
    }
    keep_typed(row);
  }
  drafts.yard = next;
  if (std::exchange(answered_while_adding, false) && !status_words.count(yard_name)) shown_yard().trouble.reset();
  // Showing another yard is choosing its entry: the one left stays open, held, when kept.
  const std::string old = std::exchange(yard_name, next);
  state::Yard left;
  if (auto it = open_yards.find(old); it != open_yards.end()) {
    if (keep && !old.empty()) {
      if (it->second.model) it->second.model->hold();
    } else {
      left = std::move(it->second);
      open_yards.erase(it);
    }
  }
  ++leave_count;
  on_yard_left(cx);
  return left;
}

void Cabwright::switch_to(const std::string& name, kit::Window& window, Cx& cx) {
  switcher_at.reset();
  menu_for.reset();
  cx.notify();
  if (pairing || env.yard || !settings.yard(name)) return;
  window.focus(words.read().focus);
  if (name == yard_name && shown_yard().client) return;
  set(settings.opening(name), cx);
  reopen_anew(std::nullopt, cx);
}

std::string Cabwright::which_yard() const {
  const auto& list = settings.yards;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& y) { return y.name == settings.open; });
  const settings::Yard& y = it != list.end() ? *it : list.front();
  const std::string address = env.yard ? *env.yard : y.address;
  if (!address.empty()) {
    if (!shown_yard().me) return model::plain("the yard at " + address);
    std::string name = shown_yard().me->yard;
    const bool hosted = !env.yard && y.is_hosted();
    if (hosted) {
      if (auto member = y.member()) name += " — member of " + member->owner + "'s yard";
    }
    std::string line = "the yard " + name + " at " + address + ", as its device " + shown_yard().me->said_by;
    if (hosted && !y.account.empty()) line += ", signed in as " + y.account;
    return model::plain(line);
  }
  if (!y.socket.empty()) return model::plain("the yard at the socket " + y.socket);
  return "this machine's yard";
}

std::string Cabwright::yard_waits(const std::string& name) const {
  const auto it = open_yards.find(name);
  const model::Model* m = it != open_yards.end() && it->second.model ? &*it->second.model : nullptr;
  if (auto word = status_words.find(name); word != status_words.end()) return "not reached: " + word->second;
  if (m == nullptr) return "looking for the yard";
  return (name == yard_name ? list::shown_counts(kept, model_changes, m) : state::Counts::of(*m)).line();
}

state::YardIdentity Cabwright::yard_identity(const std::string& name) const {
  if (env.yard) return {state::YardIdentity::FromEnv{*env.yard, env.token_file}};
  if (auto entry = settings.yard(name)) return {state::YardIdentity::Listed{std::move(*entry)}};
  return {state::YardIdentity::None{}};
}

std::optional<kit::Node> Cabwright::reconnect_strip(const theme::Palette& p) const {
  const bool far = std::holds_alternative<state::SwitchFor::NotHere>(switch_for().value);
  if (!shown_yard().trouble || !shown_yard().model || shown_yard().trouble_kind != state::Retried ||
      answered_while_adding || !far)
    return std::nullopt;
  return kit::div()
      .with_id("reconnecting")
      .bg(yards::ink(p.rule))
      .padding_y(kit::rems(0.25f))
      .padding_x(kit::rems(0.75f))
      .child(kit::text("Reconnecting…").text_size(kit::rems(yards::SMALL)).text_color(yards::ink(p.muted)));
}

}  // namespace window

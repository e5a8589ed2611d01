// Every listed yard open at once: one shown, the others held whole; leaving the shown yard
// keeps the operator's place, and switching only swaps which one is shown.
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

void Cabwright::reopen_anew(std::optional<std::string> anew, Cx& cx) {
  auto open = [&](const std::string& name, std::optional<settings::Yard> entry, const settings::Settings& s) {
    auto opened = env.open(s, settings_file);
    if (opened) opened = api::Client(opened->way(), means.times.client);
    return begin(name, std::move(entry), std::move(opened), cx);
  };
  if (env.yard) {
    const std::string name = *env.yard;
    held.erase(name);
    state::Held h = open(name, std::nullopt, settings);
    leave_yard(name, yard_name != name, cx);
    put(std::move(h));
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
    std::erase_if(held, [&](const auto& h) { return !stays(h.first, h.second.yard, h.second.client.has_value()); });
    const bool keep_shown = stays(yard_name, yard, client.has_value());
    for (const auto& y : list) {
      if ((keep_shown && y.name == yard_name) || held.count(y.name)) continue;
      held.insert_or_assign(y.name, open(y.name, y, settings.opening(y.name)));
    }
    if (keep_shown && yard_name == chosen) return;
    auto it = held.find(chosen);
    if (it == held.end()) return;
    state::Held h = std::move(it->second);
    held.erase(it);
    leave_yard(chosen, keep_shown, cx);
    put(std::move(h));
    show_place(cx);
    retarget_addresses(cx);
  }
  // What the switcher, the agents and the telemetry sections knew was of the yard left.
  switch_reset(cx);
  agents_reset(cx);
  reset_telemetry();
  refresh_switch(cx);
  cx.notify();
}

void Cabwright::show_place(Cx& cx) {
  if (!model) return;
  const model::Mode mode = settings.mode_of(yard_name);
  const auto kept = places.find(yard_name);
  const state::Place place = kept != places.end() ? kept->second : state::Place{};
  // A conversation left keeps its newest letters only: those down from its reading place
  // are read again before the place is given back.
  const auto row = place.row(mode);
  const auto* conversation = row ? row->as<S::Conversation>() : nullptr;
  if (conversation && place.thread && place.thread->mark.first != 0)
    model->read_back_to = std::pair{conversation->name, place.thread->mark.first};
  model::Effects reads = model->back_to(mode, row, place.flags);
  model->expanded.insert(place.expanded.begin(), place.expanded.end());
  model->texts.insert(place.texts.begin(), place.texts.end());
  model->decided_folds.insert(place.decided_folds.begin(), place.decided_folds.end());
  model->decided_chip = place.chip;
  model->set_decided_filter(decisions.decided_filter.read().value());
  if (mode == model::Mode::Timetable) {
    model->unseen_beads.clear();
    model->timetable_stamp = model->head;
  }
  if (notice_before_model) model->notice = *std::exchange(notice_before_model, std::nullopt);
  if (mode == model::Mode::Timetable) {
    settings::Settings next = settings;
    next.timetable_seen[yard_name] = model->timetable_stamp;
    set(std::move(next), cx);
  }
  want_place(model->selected, place, mode);
  std::string words_kept = typed_for(model->selected);
  words.update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(std::move(words_kept), lx); });
  view.below = 0;
  pin_talk();
  view.kept_spot.reset();
  if (!view.pending_restore) view.board_scroll.scroll_to_item(0);
  shown(cx);
  if (!trouble) {
    pictures(cx);
    run_in(key, std::move(reads), cx);
  }
  cx.notify();
}

void Cabwright::leave_yard(const std::string& next, bool keep, Cx& cx) {
  end_voice(cx);
  voice_refusal.reset();
  if (model && model->selected) {
    const S row = *model->selected;
    // A place not given back yet is still the one to come back to.
    if (!view.pending_restore && !view.pending_spot) {
      state::Place place = places.count(yard_name) ? places[yard_name] : state::Place{};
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
      place.expanded = model->expanded;
      place.texts = model->texts;
      place.decided_folds = model->decided_folds;
      place.flags = model::ViewFlags{model->show_decided, model->show_quiet, model->departures};
      place.chip = model->decided_chip;
      places[yard_name] = std::move(place);
    }
    keep_typed(row);
  }
  view.pending_restore.reset();
  view.pending_spot.reset();
  hovered_mark.reset();
  hovered_part = 255;
  drawer_bead.reset();
  if (!typed.empty()) typed_by_yard[yard_name] = std::move(typed);
  typed = take_from(typed_by_yard, next);
  if (!attached.empty()) attached_by_yard[yard_name] = std::move(attached);
  attached = take_from(attached_by_yard, next);
  drafts.yard = next;
  if (std::exchange(answered_while_adding, false) && !status_words.count(yard_name)) trouble.reset();
  state::Held h;
  h.key = std::exchange(key, 0);
  h.yard = std::exchange(yard, std::nullopt);
  h.client = std::exchange(client, std::nullopt);
  h.receiving = std::exchange(receiving, std::nullopt);
  h.follow = std::exchange(follow, std::nullopt);
  h.model = std::exchange(model, std::nullopt);
  h.trouble = std::exchange(trouble, std::nullopt);
  h.trouble_kind = std::exchange(trouble_kind, state::NoTrouble);
  h.me = std::exchange(me, std::nullopt);
  h.approving = std::exchange(approving, std::nullopt);
  h.refused_approvals = std::exchange(refused_approvals, {});
  h.refusals = std::exchange(refusals, {});
  h.returns = std::exchange(returns, 0);
  h.next_return = std::exchange(next_return, std::nullopt);
  h.react_unsupported = std::exchange(react_unsupported, false);
  const std::string old = std::exchange(yard_name, next);
  if (keep && !old.empty()) {
    if (h.model) h.model->hold();
    held.insert_or_assign(old, std::move(h));
  }
  ++leave_count;
  switcher_at.reset();
  away_details = false;
  // Image reads and drops of the left yard are dropped when they come back.
  picture_cache.clear();
  image_full.reset();
  declining.reset();
  for (auto* line : {&words, &decisions.secret_line}) {
    line->update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text({}, lx); });
  }
  decisions.secret_values.clear();
  decisions.secret_for.reset();
  cx.notify();
}

void Cabwright::switch_to(const std::string& name, kit::Window& window, Cx& cx) {
  switcher_at.reset();
  menu_for.reset();
  cx.notify();
  if (pairing || env.yard || !settings.yard(name)) return;
  window.focus(words.read().focus);
  if (name == yard_name && client) return;
  set(settings.opening(name), cx);
  reopen_anew(std::nullopt, cx);
}

std::string Cabwright::which_yard() const {
  const auto& list = settings.yards;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& y) { return y.name == settings.open; });
  const settings::Yard& y = it != list.end() ? *it : list.front();
  const std::string address = env.yard ? *env.yard : y.address;
  if (!address.empty()) {
    if (!me) return model::plain("the yard at " + address);
    std::string name = me->yard;
    const bool hosted = !env.yard && y.is_hosted();
    if (hosted) {
      if (auto member = y.member()) name += " — member of " + member->owner + "'s yard";
    }
    std::string line = "the yard " + name + " at " + address + ", as its device " + me->said_by;
    if (hosted && !y.account.empty()) line += ", signed in as " + y.account;
    return model::plain(line);
  }
  if (!y.socket.empty()) return model::plain("the yard at the socket " + y.socket);
  return "this machine's yard";
}

std::string Cabwright::yard_waits(const std::string& name) const {
  const model::Model* m = nullptr;
  if (name == yard_name) {
    m = model ? &*model : nullptr;
  } else if (auto it = held.find(name); it != held.end() && it->second.model) {
    m = &*it->second.model;
  }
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
  if (!trouble || !model || trouble_kind != state::Retried || answered_while_adding || !far) return std::nullopt;
  return kit::div()
      .with_id("reconnecting")
      .bg(yards::ink(p.rule))
      .padding_y(kit::rems(0.25f))
      .padding_x(kit::rems(0.75f))
      .child(kit::text("Reconnecting…").text_size(kit::rems(yards::SMALL)).text_color(yards::ink(p.muted)));
}

}  // namespace window

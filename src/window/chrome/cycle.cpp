// The shown-yard cycle around its step, and the held-yard one: scroll positions, focus,
// the words line, the place and mode kept, then the requests, the news and a redraw.
#include <algorithm>

#include "kit/window.h"
#include "model/shown_letters.h"
#include "window/cabwright.h"
#include "window/firstrun/first_run.h"

namespace window {

namespace {

using S = model::Selected;

bool is_card(const S& s) { return s.is<S::Decision>() || s.is<S::Decided>(); }

}  // namespace

model::Mode mode_of(const model::Selected& row) {
  switch (row.variant()) {
    case 0: case 1: case 2: case 3: case 4:
      return model::Mode::Decisions;
    case 5: case 6:
      return model::Mode::Chat;
    default:
      return model::Mode::Timetable;
  }
}

Before Cabwright::before_step() const {
  Before b;
  const auto& sel = shown_yard().model->selected;
  b.selection = sel;
  if (sel && sel->is<S::Conversation>()) {
    b.offset = view.talk_scroll.offset();
    if (auto ends = model::letter_ends(*shown_yard().model, sel)) {
      b.span = std::pair{ends->first->seq, ends->second->seq};
      // The thread's first line has a day divider whenever its letter's time reads.
      if (model::parse_time(ends->first->at)) b.floor = 3;
    }
  }
  if (sel && sel->is<S::Yard>()) {
    b.yard_size = yard_row_size();
    b.delivered = shown_yard().model->delivered_count();
  }
  return b;
}

std::size_t Cabwright::yard_row_size() const {
  // One entry per letter: counted without working the entries out.
  return shown_yard().model->notifications.size() + model::letter_count(*shown_yard().model, S::Yard{});
}

void Cabwright::same_conversation(const Before& before) {
  // A thread has one line per letter: the counts come from the letters, and the lines are
  // built only when letters were put above.
  const auto ends = model::letter_ends(*shown_yard().model, shown_yard().model->selected);
  std::uint64_t above = 0, below_now = model::letter_count(*shown_yard().model, shown_yard().model->selected);
  if (before.span) {
    below_now = model::letters_after(*shown_yard().model, shown_yard().model->selected, before.span->second);
    if (ends && ends->first->seq < before.span->first)
      above = shown_yard().model->rows_above(before.span->first, zone());
  }
  if (above == 0 && below_now == 0) return;
  if (view.stick_bottom || at_bottom()) {
    view.pin_to_newest();
    return;
  }
  if (above > 0) keep_place(above, before.floor);
  view.below += below_now;
}

void Cabwright::same_yard_row(const Before& before) {
  if (yard_row_size() != before.yard_size) {
    view.pin_to_newest();
  } else if (shown_yard().model->delivered_count() != before.delivered && (view.stick_bottom || at_bottom())) {
    view.pin_to_newest();
  }
}

void Cabwright::keep_mode(const model::Selected& old, const model::Selected& now_row, Cx& cx) {
  const model::Mode was = mode_of(old), is = mode_of(now_row);
  if (was == is) return;
  state::Place& place = shown_yard().kept_place();
  place.rows[static_cast<std::size_t>(was)] = old;
  place.list[static_cast<std::size_t>(was)] = std::max(0.0f, -view.list_scroll.offset().y);
  if (settings.mode_of(yard_name) != is) set(settings.with_mode(yard_name, is), cx);
}

void Cabwright::after_step(Before before, model::Effects effects, Cx& cx) {
  const std::optional<S> now_sel = shown_yard().model->selected;
  const auto& old = before.selection;
  bool focus_words = false;
  if (old || now_sel) {
    std::optional<kit::Point> restore;
    bool changed = true;
    if (old && now_sel && old->is<S::Conversation>() && now_sel->is<S::Decision>()) {
      view.kept_spot = std::pair{old->as<S::Conversation>()->name, before.offset};
    } else if (old && now_sel && is_card(*old) && now_sel->is<S::Conversation>()) {
      auto kept = std::exchange(view.kept_spot, std::nullopt);
      if (kept && kept->first == now_sel->as<S::Conversation>()->name) restore = kept->second;
    } else if (old && now_sel && *old == *now_sel) {
      changed = false;
      if (now_sel->is<S::Conversation>()) same_conversation(before);
      if (now_sel->is<S::Yard>()) same_yard_row(before);
    }
    if (changed) on_row_changed(now_sel ? &*now_sel : nullptr, restore);
    // Not while the words line is not drawn (the settings or the first run stand in its
    // place) or the operator writes feedback: the keys typed there would be lost.
    focus_words = old && now_sel && is_card(*old) && now_sel->is<S::Conversation>() && !settings_open && !first_run &&
                  !layers.feedback;
  }
  if (focus_words) {
    // After the update: the focus moves to the words line once the window has drawn it.
    kit::WindowHandle handle = window_handle;
    kit::FocusHandle target = words.read().focus;
    kit::App& app = cx.app();
    cx.defer([&app, handle, target] {
      if (auto* win = app.window(handle)) win->focus(target);
    });
  }
  turned(old, cx);
  if (old && now_sel) {
    keep_mode(*old, *now_sel, cx);
  } else if (now_sel && settings.mode_of(yard_name) != mode_of(*now_sel)) {
    // A row selected from nothing (a clicked notification over an empty list) brings its
    // mode along: the settings keep the mode of what is shown, and the list follows them.
    set(settings.with_mode(yard_name, mode_of(*now_sel)), cx);
  }
  shown(cx);
  pictures(cx);
  run_in(shown_yard().key, std::move(effects), cx);
  news(cx);
  cx.notify();
}

void Cabwright::after_held(const std::string& name, std::uint64_t yard_key, model::Effects effects, Cx& cx) {
  const std::string yard = name;
  auto items = std::exchange(find_yard(yard_key)->second.model->news, {});
  run_in(yard_key, std::move(effects), cx);
  tell(yard, std::move(items), false, cx);
  cx.notify();
}

}  // namespace window

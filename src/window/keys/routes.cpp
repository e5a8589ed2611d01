// The listeners of the window's actions on its root element, and what each reaches: the
// root's key context, the Decide cases, the mode order, the choice keys and the jumps.
#include <utility>

#include "input/keys.h"
#include "kit/window.h"
#include "window/cabwright.h"
#include "window/keys/actions.h"

namespace window {

namespace {

using S = model::Selected;
using Cx = Cabwright::Cx;

// The listener of A in the bubble phase: the state through its weak handle, nothing once
// it has gone.
template <class A, class F>
void on(kit::Node& root, const kit::Weak<Cabwright>& weak, F f) {
  root.on_action<A>([weak, f = std::move(f)](const A&, kit::Window& win, kit::App&) {
    (void)weak.update([&](Cabwright& w, Cx& cx) { f(w, win, cx); });
  });
}

template <std::size_t... N>
void on_picks(kit::Node& root, const kit::Weak<Cabwright>& weak, std::index_sequence<N...>) {
  (on<Pick<N + 1>>(root, weak, [](Cabwright& w, kit::Window&, Cx& cx) { w.pick(N + 1, cx); }), ...);
}

model::Mode after(model::Mode m) {
  switch (m) {
    case model::Mode::Chat: return model::Mode::Decisions;
    case model::Mode::Decisions: return model::Mode::Timetable;
    default: return model::Mode::Chat;
  }
}

model::Mode before(model::Mode m) {
  switch (m) {
    case model::Mode::Chat: return model::Mode::Timetable;
    case model::Mode::Decisions: return model::Mode::Chat;
    default: return model::Mode::Decisions;
  }
}

}  // namespace

void Cabwright::route_actions(kit::Node& root, kit::Window&, Cx& cx) {
  const kit::Weak<Cabwright> weak = cx.weak();
  on<Next>(root, weak, [](Cabwright& w, kit::Window& win, Cx& cx) { w.step(1, win, cx); });
  on<Previous>(root, weak, [](Cabwright& w, kit::Window& win, Cx& cx) { w.step(-1, win, cx); });
  on<NextMode>(root, weak, [](Cabwright& w, kit::Window&, Cx& cx) {
    w.set_mode(after(w.settings.mode_of(w.yard_name)), cx);
  });
  on<PreviousMode>(root, weak, [](Cabwright& w, kit::Window&, Cx& cx) {
    w.set_mode(before(w.settings.mode_of(w.yard_name)), cx);
  });
  on<input::Copy>(root, weak, [](Cabwright& w, kit::Window& win, Cx& cx) { w.copy(win, cx); });
  on<Dismiss>(root, weak, [](Cabwright& w, kit::Window&, Cx& cx) { w.dismiss(cx); });
  on<DismissAll>(root, weak, [](Cabwright& w, kit::Window&, Cx& cx) { w.dismiss_all(cx); });
  on_picks(root, weak, std::make_index_sequence<9>());
  on<ChoiceUp>(root, weak, [](Cabwright& w, kit::Window&, Cx& cx) { w.choice(-1, cx); });
  on<ChoiceDown>(root, weak, [](Cabwright& w, kit::Window&, Cx& cx) { w.choice(1, cx); });
  on<Decide>(root, weak, [](Cabwright& w, kit::Window& win, Cx& cx) { w.route_decide(win, cx); });
  on<AddYard>(root, weak, [](Cabwright& w, kit::Window& win, Cx& cx) { w.add_yard_from_switcher(win, cx); });
  on<Approve>(root, weak, [](Cabwright& w, kit::Window&, Cx& cx) {
    if (w.card()) w.approve(cx);
  });
  on<Decline>(root, weak, [](Cabwright& w, kit::Window&, Cx& cx) { w.decline(cx); });
  on<AskAbout>(root, weak, [](Cabwright& w, kit::Window& win, Cx& cx) { w.ask_about(win, cx); });
  on<Expand>(root, weak, [](Cabwright& w, kit::Window&, Cx& cx) { w.expand(cx); });
  on<FocusWords>(root, weak, [](Cabwright& w, kit::Window& win, Cx& cx) {
    if (w.card()) w.focus_words(win, cx);
  });
  on<FocusFilter>(root, weak, [](Cabwright& w, kit::Window& win, Cx& cx) { w.focus_filter(win, cx); });
  on<Leave>(root, weak, [](Cabwright& w, kit::Window& win, Cx& cx) { w.leave(win, cx); });
  on<ShowKeys>(root, weak, [](Cabwright& w, kit::Window&, Cx& cx) { w.toggle_keys(cx); });
  on<JumpNewest>(root, weak, [](Cabwright& w, kit::Window& win, Cx& cx) { w.jump_newest(win, cx); });
  on<JumpOldest>(root, weak, [](Cabwright& w, kit::Window& win, Cx& cx) { w.jump_oldest(win, cx); });
  on<PageUp>(root, weak, [](Cabwright& w, kit::Window& win, Cx& cx) { w.page(false, win, cx); });
  on<PageDown>(root, weak, [](Cabwright& w, kit::Window& win, Cx& cx) { w.page(true, win, cx); });
}

void Cabwright::route_decide(kit::Window& window, Cx& cx) {
  if (switcher_at) {
    if (*switcher_at < settings.yards.size()) {
      const std::string name = settings.yards[*switcher_at].name;
      switch_to(name, window, cx);
    }
    return;
  }
  if (!card() && banner_focus.is_focused(window)) {
    set_mode(model::Mode::Decisions, cx);
    return;
  }
  decide(cx);
}

std::optional<model::AskKey> Cabwright::card() const {
  if (settings_open || layers.feedback || !shown_yard().model || !shown_yard().model->selected) return std::nullopt;
  if (shown_yard().model->selected->is<S::Decision>()) return shown_yard().model->current_ask();
  if (const auto* d = shown_yard().model->selected->as<S::Decided>()) return model::AskKey{d->bead, d->ask};
  return std::nullopt;
}

void Cabwright::choice(std::int64_t by, Cx& cx) {
  if (switcher_at) {
    const std::size_t last = settings.yards.empty() ? 0 : settings.yards.size() - 1;
    if (by < 0) {
      switcher_at = *switcher_at == 0 ? 0 : std::min(*switcher_at - 1, last);
    } else {
      switcher_at = std::min(*switcher_at + 1, last);
    }
    view.switcher_scroll.reveal_item(*switcher_at);
    cx.notify();
    return;
  }
  auto shown_card = card();
  if (!shown_card) return;
  declining.reset();
  change(cx, [k = *shown_card, by](model::Model& m) {
    m.move_choice(k.first, k.second, by);
    return model::Effects{};
  });
}

void Cabwright::pick(std::uint64_t option, Cx& cx) {
  auto shown_card = card();
  if (!shown_card) return;
  // Picking ends a decline being written, as moving the choice does.
  declining.reset();
  change(cx, [k = *shown_card, option](model::Model& m) {
    m.choose(k.first, k.second, option);
    return model::Effects{};
  });
}

void Cabwright::expand(Cx& cx) {
  auto shown_card = card();
  if (!shown_card) return;
  change(cx, [k = *shown_card](model::Model& m) {
    m.toggle_expand(k.first, k.second);
    return model::Effects{};
  });
}

void Cabwright::toggle_quiet(Cx& cx) {
  change(cx, [](model::Model& m) {
    m.show_quiet = !m.show_quiet;
    return model::Effects{};
  });
}

void Cabwright::decline(Cx& cx) {
  if (shown_yard().model && shown_yard().model->selected && shown_yard().model->selected->is<S::Decision>())
    decline_now(cx);
}

void Cabwright::ask_about(kit::Window& window, Cx& cx) {
  if (!settings_open && shown_yard().model && shown_yard().model->selected &&
      shown_yard().model->selected->is<S::Decision>())
    ask_about_now(window, cx);
}

void Cabwright::jump_newest(kit::Window& window, Cx& cx) {
  if (!shown_yard().model || !shown_yard().model->selected) return;
  if (shown_yard().model->selected->is<S::Conversation>()) {
    jump(window, cx);
    return;
  }
  if (settings_open) return;
  kit::ScrollHandle& scroll = shown_yard().model->selected->is<S::Yard>() ? view.talk_scroll : view.board_scroll;
  scroll.set_offset({scroll.offset().x, -scroll.max_offset().y});
  cx.notify();
}

void Cabwright::jump_oldest(kit::Window&, Cx& cx) {
  if (!shown_yard().model || !shown_yard().model->selected || settings_open) return;
  const bool thread =
      shown_yard().model->selected->is<S::Conversation>() || shown_yard().model->selected->is<S::Yard>();
  kit::ScrollHandle& scroll = thread ? view.talk_scroll : view.board_scroll;
  scroll.set_offset({scroll.offset().x, 0});
  cx.notify();
}

}  // namespace window

// The Escape chain: the first step whose state holds is the one thing undone.
#include "kit/window.h"
#include "window/cabwright.h"
#include "window/decide/roads.h"
#include "window/firstrun/first_run.h"

namespace window {

namespace {

bool focused(const kit::Entity<input::Line>& line, const kit::Window& window) {
  return line.read().focus.is_focused(window);
}

}  // namespace

// The layers over the window, topmost first; answers whether one was closed.
bool Cabwright::leave_layer(kit::Window& window, Cx& cx) {
  if (layers.keys_shown) {
    layers.keys_shown = false;
    cx.notify();
    return true;
  }
  if (layers.about) {
    shut_about(cx);
    return true;
  }
  if (layers.feedback) {
    shut_feedback(window, cx);
    return true;
  }
  if (layers.screen_open) {
    shut_screen(window, cx);
    return true;
  }
  if (layers.image_open) {
    shut_image(window, cx);
    return true;
  }
  if (stop_question) {
    stop_left(cx);
    return true;
  }
  if (switcher_at) {
    toggle_switcher(window, cx);
    return true;
  }
  if (menu_for) {
    shut_menu();
    cx.notify();
    return true;
  }
  if (settings_open) {
    toggle_settings(window, cx);
    return true;
  }
  // The first run ends its harness login, then itself, without a name.
  if (first_run) {
    first_run.update([](firstrun::FirstRun& f, firstrun::FirstRun::Cx& fcx) { f.leave(fcx); });
    return true;
  }
  if (shown_yard().trouble && adding) {
    adding.reset();
    if (answered_while_adding) {
      answered_while_adding = false;
      if (!status_words.count(yard_name)) {
        shown_yard().trouble.reset();
        shown_yard().trouble_kind = state::NoTrouble;
        refresh_switch(cx);
        window.focus(words.read().focus);
      } else {
        window.focus(focus);
      }
    } else {
      window.focus(focus);
    }
    cx.notify();
    return true;
  }
  return false;
}

void Cabwright::leave(kit::Window& window, Cx& cx) {
  if (leave_layer(window, cx)) return;
  if (declining) {
    declining.reset();
    shown(cx);
    window.focus(focus);
    cx.notify();
    return;
  }
  if (focused(decisions.decided_filter, window)) {
    window.focus(focus);
    return;
  }
  if (drawer_bead) {
    drawer_bead.reset();
    cx.notify();
    return;
  }
  const auto shown_card = card();
  if (!shown_card) return;
  if (focused(decisions.secret_line, window)) {
    forget_typed_secret();
    shown(cx);
    window.focus(focus);
    return;
  }
  if (focused(decisions.typeback_line, window) || focused(words, window)) {
    window.focus(focus);
    return;
  }
  if (shown_yard().model->choices.count(*shown_card)) {
    change(cx, [k = *shown_card](model::Model& m) {
      m.clear_choice(k.first, k.second);
      return model::Effects{};
    });
    return;
  }
  if (!words.read().value().empty()) {
    words.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text({}, lx); });
    shown_yard().typed.erase(*shown_card);
  }
}

void Cabwright::forget_typed_secret() {
  // Overwritten, not only dropped: they are secrets.
  decide::wipe(decisions.secret_values);
  decisions.secret_for.reset();
  if (!decisions.secret_line.read().value().empty()) {
    decisions.secret_line.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text({}, lx); });
  }
}

}  // namespace window

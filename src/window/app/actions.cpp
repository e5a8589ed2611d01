// The application-level actions: their names, their registration by the window, and the
// handlers of the text size and the colour look.
#include "window/app/actions.h"

#include <algorithm>
#include <utility>

#include "kit/window.h"
#include "settings/settings.h"
#include "window/cabwright.h"

namespace window {

namespace {

template <std::size_t... N>
void register_yards(std::index_sequence<N...>) {
  ((void)kit::register_action<Yard<N + 1>>(), ...);
}

template <std::size_t... N>
void on_yards(kit::App& app, kit::WindowHandle window, const kit::Weak<Cabwright>& weak, std::index_sequence<N...>) {
  (Cabwright::on_app_action<Yard<N + 1>>(app, window, weak,
                                         [](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) {
                                           w.to_yard(N + 1, win, cx);
                                         }),
   ...);
}

std::uint8_t within_bounds(unsigned size) {
  return static_cast<std::uint8_t>(std::clamp<unsigned>(size, TEXT_LEAST, TEXT_MOST));
}

// A copy of the settings with one field changed, applied and saved by `set`, which does
// nothing when the copy equals them.
template <class Change>
void with_one_change(Cabwright& w, Cabwright::Cx& cx, Change change) {
  settings::Settings next = w.settings;
  change(next);
  w.set(std::move(next), cx);
}

}  // namespace

void register_app_actions() {
  (void)kit::register_action<OpenSettings>();
  (void)kit::register_action<OpenAbout>();
  (void)kit::register_action<Larger>();
  (void)kit::register_action<Smaller>();
  (void)kit::register_action<UsualSize>();
  (void)kit::register_action<NextLook>();
  (void)kit::register_action<SwitchYards>();
  (void)kit::register_action<AwayDetails>();
  register_yards(std::make_index_sequence<9>());
}

std::uint8_t larger_text(std::uint8_t size) { return within_bounds(size == 255 ? 255u : size + 1u); }

std::uint8_t smaller_text(std::uint8_t size) { return within_bounds(size == 0 ? 0u : size - 1u); }

std::optional<std::string> nth_yard(const settings::Settings& s, std::size_t n) {
  if (n == 0 || s.yards.size() < n) return std::nullopt;
  return s.yards[n - 1].name;
}

void Cabwright::defer_app_step(kit::App& app, kit::WindowHandle window, kit::Weak<Cabwright> weak,
                               const AppHandler& handler) {
  // After the update that dispatched the action: a handler never runs inside another.
  app.defer([&app, window, weak = std::move(weak), handler] {
    kit::Window* win = app.window(window);
    if (win == nullptr) return;
    weak.update([&](Cabwright& w, Cx& cx) { handler(w, *win, cx); });
  });
}

void Cabwright::register_actions(kit::Window& window, Cx& cx) {
  register_app_actions();
  kit::App& app = cx.app();
  const kit::WindowHandle handle = window.handle();
  const kit::Weak<Cabwright> weak = cx.weak();
  on_app_action<OpenSettings>(app, handle, weak, &Cabwright::toggle_settings);
  on_app_action<OpenAbout>(app, handle, weak, &Cabwright::show_about);
  on_app_action<Larger>(app, handle, weak, &Cabwright::larger);
  on_app_action<Smaller>(app, handle, weak, &Cabwright::smaller);
  on_app_action<UsualSize>(app, handle, weak, &Cabwright::usual_size);
  on_app_action<NextLook>(app, handle, weak, &Cabwright::next_look);
  on_app_action<SwitchYards>(app, handle, weak, &Cabwright::toggle_switcher);
  // The away view's own action, with the same deferral.
  // Enter is left to others (a focused control's own press) where there are no details to fold.
  app.on_action<AwayDetails>([handle, weak](const AwayDetails&, kit::App& a) {
       const auto state = weak.upgrade();
       if (!state || !state->read().away_details_offered()) {
         a.decline();
         return;
       }
       defer_app_step(a, handle, weak, &Cabwright::flip_away_details);
     })
      .detach();
  on_yards(app, handle, weak, std::make_index_sequence<9>());
}

void Cabwright::larger(kit::Window&, Cx& cx) {
  with_one_change(*this, cx, [](settings::Settings& s) { s.text = larger_text(s.text); });
}

void Cabwright::smaller(kit::Window&, Cx& cx) {
  with_one_change(*this, cx, [](settings::Settings& s) { s.text = smaller_text(s.text); });
}

void Cabwright::usual_size(kit::Window&, Cx& cx) {
  with_one_change(*this, cx, [](settings::Settings& s) { s.text = TEXT_USUAL; });
}

void Cabwright::next_look(kit::Window&, Cx& cx) {
  with_one_change(*this, cx, [](settings::Settings& s) { s.look = theme::next(s.look); });
}

void Cabwright::to_yard(std::size_t n, kit::Window& window, Cx& cx) {
  if (auto name = nth_yard(settings, n)) switch_to(*name, window, cx);
}

}  // namespace window

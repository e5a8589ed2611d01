// SEAM: operations that later changes fill; each does nothing until its feature arrives.
#include "window/cabwright.h"

namespace window {

// The words line's placeholder and the secret lines of the shown ask (the asks column).
void Cabwright::shown(Cx&) {}
// The pictures the shown lines need (the conversation screen).
void Cabwright::pictures(Cx&) {}
// Selecting a row waited for (navigation).
void Cabwright::seek_wanted(Cx&) {}
// Bringing a yard and row forward (navigation).
void Cabwright::forward(std::optional<std::string>, std::optional<model::Selected>, Cx&) {}
// The settings panel (settings panel).
void Cabwright::toggle_settings(kit::Window&, Cx&) {}
// The about card and the away view's details (main window).
void Cabwright::show_about(kit::Window&, Cx&) {}
void Cabwright::flip_away_details(kit::Window&, Cx&) {}
// The timers of put-aside asks and of an open phone pairing (deciding asks, pairing).
void Cabwright::schedule_return_in(std::uint64_t, Cx&) {}
void Cabwright::schedule_pairing_end_in(std::uint64_t, Cx&) {}
// The voice session (voice).
void Cabwright::voice_refused(std::uint64_t, const std::string&, std::string, Cx&) {}
void Cabwright::end_voice(Cx&) {}
// The handlers of the input lines.
void Cabwright::send(Cx&) {}
void Cabwright::paste(Cx&) {}
void Cabwright::remove_last(Cx&) {}
void Cabwright::give(Cx&) {}
void Cabwright::open_phone_pairing(Cx&) {}
void Cabwright::submit_view(Cx&) {}
void Cabwright::submit_run(Cx&) {}
void Cabwright::submit_voice_key(Cx&) {}
void Cabwright::save_agents(Cx&) {}

// SEAM: the add-a-yard form (deciding asks, pairing and drafts).
std::vector<kit::Node> Cabwright::yard_asked(const theme::Palette&, Cx&) { return {}; }
// SEAM: the first run (first run) is not built yet; the away view's offer does nothing.
void Cabwright::set_up_here(kit::Window&, Cx&) {}
// SEAM: marking all of the yard's notices read (navigation).
void Cabwright::dismiss_all(Cx&) {}
// SEAM: the card menu's toggles (main window), the few lines they are.
void Cabwright::toggle_menu(const std::string& name, Cx& cx) {
  if (card_menu == name) {
    card_menu.reset();
  } else {
    card_menu = name;
  }
  cx.notify();
}
void Cabwright::shut_menu(Cx& cx) {
  card_menu.reset();
  cx.notify();
}

}  // namespace window

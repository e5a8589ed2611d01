// SEAM: operations that later changes fill; each does nothing until its feature arrives.
#include "window/cabwright.h"

namespace window {

// The pictures the shown lines need (the conversation screen).
void Cabwright::pictures(Cx&) {}
// Selecting a row waited for (navigation).
void Cabwright::seek_wanted(Cx&) {}
// Bringing a yard and row forward (navigation).
void Cabwright::forward(std::optional<std::string>, std::optional<model::Selected>, Cx&) {}
// Opening a listed yard and the yard switcher (yard management).
void Cabwright::switch_to(const std::string&, kit::Window&, Cx&) {}
void Cabwright::toggle_switcher(kit::Window&, Cx&) {}
// The settings panel (settings panel).
void Cabwright::toggle_settings(kit::Window&, Cx&) {}
// The about card and the away view's details (main window).
void Cabwright::show_about(kit::Window&, Cx&) {}
void Cabwright::flip_away_details(kit::Window&, Cx&) {}
// Re-reading the switcher's yard program (yard management).
void Cabwright::refresh_switch(Cx&) {}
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
void Cabwright::submit_yard(Cx&) {}
void Cabwright::submit_view(Cx&) {}
void Cabwright::submit_run(Cx&) {}
void Cabwright::submit_voice_key(Cx&) {}
void Cabwright::save_agents(Cx&) {}

// Deciding the shown ask (deciding asks): the cards' buttons call these.
// SEAM
void Cabwright::decide(Cx&) {}
// SEAM
void Cabwright::approve(Cx&) {}
// SEAM
void Cabwright::decline_now(Cx&) {}
// SEAM
void Cabwright::later_now(Cx&) {}
// SEAM
void Cabwright::take_account_for(const std::string&, std::uint64_t, const std::string&, Cx&) {}

// SEAM: selecting a row and switching the mode (navigation builds them whole, with the
// focus and the kept place); until then the row or the mode's first row is selected.
void Cabwright::select(const model::Selected& row, Cx& cx) {
  change(cx, [&](model::Model& m) { return m.select(row); });
}
// SEAM
void Cabwright::set_mode(model::Mode mode, Cx& cx) {
  auto it = places.find(yard_name);
  std::optional<model::Selected> kept = it == places.end() ? std::nullopt : it->second.row(mode);
  change(cx, [&](model::Model& m) { return m.show(mode, kept); });
}

}  // namespace window

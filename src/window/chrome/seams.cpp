// SEAM: operations that later changes fill; each does nothing until its feature arrives.
#include "window/cabwright.h"

namespace window {

// The words line's placeholder and the secret lines of the shown ask (the asks column).
void Cabwright::shown(Cx&) {}
// The pictures the shown lines need (the conversation screen).
void Cabwright::pictures(Cx&) {}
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

// SEAM: deciding asks.
void Cabwright::decide(Cx&) {}
void Cabwright::approve(Cx&) {}
void Cabwright::decline_now(Cx&) {}
void Cabwright::later_now(Cx&) {}
// SEAM: the decisions column and the cards.
void Cabwright::focus_words(kit::Window&, Cx&) {}
void Cabwright::focus_filter(kit::Window&, Cx&) {}
void Cabwright::ask_about_now(kit::Window&, Cx&) {}
void Cabwright::select_ask(const std::string&, std::uint64_t, Cx&) {}
void Cabwright::toggle_decided(Cx&) {}
kit::Node Cabwright::list_decisions(const model::Model&, const theme::Palette& p, float band, Cx& cx) {
  return column(kit::div().with_id("rows").grow(), p, band, cx);
}
// SEAM: yard management.
void Cabwright::add_yard_from_switcher(kit::Window&, Cx&) {}
void Cabwright::switch_reset(Cx&) {}
void Cabwright::stop_left(Cx&) {}
std::vector<kit::Node> Cabwright::switch_rows(const theme::Palette&, Cx&) { return {}; }
// SEAM: the settings panel.
void Cabwright::agents_reset(Cx&) {}
void Cabwright::view_probe(Cx&) {}
void Cabwright::run_probe(Cx&) {}

}  // namespace window

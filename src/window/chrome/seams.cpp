// SEAM: operations that later changes fill; each does nothing until its feature arrives.
#include "window/cabwright.h"

namespace window {

// The words line's placeholder and the secret lines of the shown ask (the asks column).
void Cabwright::shown(Cx&) {}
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
// The handlers of the input lines.
void Cabwright::give(Cx&) {}
void Cabwright::open_phone_pairing(Cx&) {}
void Cabwright::submit_yard(Cx&) {}
void Cabwright::submit_view(Cx&) {}
void Cabwright::submit_run(Cx&) {}
void Cabwright::submit_voice_key(Cx&) {}
void Cabwright::save_agents(Cx&) {}
// The checks of the web view and the run base (settings panel).
std::optional<bool> Cabwright::view_up_now() const { return std::nullopt; }
std::optional<bool> Cabwright::run_up_now() const { return std::nullopt; }
std::optional<api::Address> Cabwright::run_address() const { return std::nullopt; }
void Cabwright::view_probe(Cx&) {}
void Cabwright::run_probe(Cx&) {}
// The strip of a yard that does not answer (yard management).
std::optional<kit::Node> Cabwright::reconnect_strip(const theme::Palette&) { return std::nullopt; }
// Following a reference and the jump to the newest letter (navigation).
void Cabwright::open_reference(const sel::RefTarget&, Cx&) {}
void Cabwright::jump(Cx&) {}
// Enter on the shown ask (deciding asks).
void Cabwright::decide(Cx&) {}

}  // namespace window

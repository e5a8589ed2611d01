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
// The voice session (voice).
void Cabwright::voice_refused(std::uint64_t, const std::string&, std::string, Cx&) {}
void Cabwright::end_voice(Cx&) {}
// The handlers of the input lines.
void Cabwright::send(Cx&) {}
void Cabwright::paste(Cx&) {}
void Cabwright::remove_last(Cx&) {}
void Cabwright::submit_yard(Cx&) {}
void Cabwright::submit_view(Cx&) {}
void Cabwright::submit_run(Cx&) {}
void Cabwright::submit_voice_key(Cx&) {}
void Cabwright::save_agents(Cx&) {}

}  // namespace window

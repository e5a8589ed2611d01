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

// Yard management's readers, as the settings panel needs them (yard management). SEAM:
// plain working forms, so that the panel's checks and shuntr runs act until it lands.
state::YardIdentity Cabwright::yard_identity(const std::string& name) const {
  if (env.yard) return {state::YardIdentity::Env{*env.yard, env.token_file}};
  if (auto entry = settings.yard(name)) return {state::YardIdentity::Listed{std::move(*entry)}};
  return {};
}
state::SwitchFor Cabwright::switch_for() const {
  auto entry = env.yard ? std::nullopt : settings.yard(yard_name);
  if (!entry || !entry->address.empty()) return {state::SwitchFor::NotHere{}};
  if (entry->socket.empty()) return {state::SwitchFor::UsualHome{}};
  const std::filesystem::path socket(entry->socket);
  if (socket.filename() != "yard.sock" || !socket.has_parent_path()) return {state::SwitchFor::NoHome{}};
  return {state::SwitchFor::HomeFolder{socket.parent_path()}};
}
std::optional<setup::Shuntr> Cabwright::switch_shuntr() const {
  if (!shuntr_program) return std::nullopt;
  const state::SwitchFor f = switch_for();
  if (f.is<state::SwitchFor::NoHome>() || f.is<state::SwitchFor::NotHere>()) return std::nullopt;
  setup::Shuntr s;
  s.program = *shuntr_program;
  s.path = shuntr_path.value_or("");
  if (const auto* home = std::get_if<state::SwitchFor::HomeFolder>(&f.value)) s.home = home->folder;
  return s;
}
std::string Cabwright::which_yard() const { return env.yard ? "the yard at " + *env.yard : yard_name; }
std::optional<kit::Node> Cabwright::reconnect_strip(const theme::Palette&) const { return std::nullopt; }
kit::Node Cabwright::yard_card(const settings::Yard& entry, const theme::Palette&, Cx&) {
  return kit::div().with_id("yard card " + entry.name).child(kit::text(entry.title()));
}
std::optional<kit::Node> Cabwright::yard_asked(const theme::Palette&, Cx&) { return std::nullopt; }
void Cabwright::add_yard(state::Adding way, Cx& cx) {
  adding = std::move(way);
  cx.notify();
}
void Cabwright::pair_again(std::optional<std::string>, Cx&) {}
void Cabwright::shut_menu() {}
// Forgetting the secret typed so far (deciding asks).
void Cabwright::forget_secret(Cx&) {}

}  // namespace window

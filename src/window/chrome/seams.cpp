// SEAM: operations that later changes fill; each does nothing until its feature arrives.
#include "kit/window.h"
#include "window/cabwright.h"
#include "window/board/clicks.h"
#include "window/board/neighbours.h"
#include "window/board/paint.h"

namespace window {

// The words line's placeholder and the secret lines of the shown ask (the asks column).
void Cabwright::shown(Cx&) {}
// Opening a listed yard and the yard switcher (yard management).
void Cabwright::switch_to(const std::string&, kit::Window&, Cx&) {}
void Cabwright::toggle_switcher(kit::Window&, Cx&) {}
// Re-reading the switcher's yard program (yard management).
void Cabwright::refresh_switch(Cx&) {}
// The timers of put-aside asks and of an open phone pairing (deciding asks, pairing).
void Cabwright::schedule_return_in(std::uint64_t, Cx&) {}
void Cabwright::schedule_pairing_end_in(std::uint64_t, Cx&) {}
// The handlers of the input lines.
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
kit::Node Cabwright::yard_card(const settings::Yard& entry, const theme::Palette&, Cx&) {
  return kit::div().with_id("yard card " + entry.name).child(kit::text(entry.title()));
}
std::optional<kit::Node> Cabwright::yard_asked(const theme::Palette&, Cx&) { return std::nullopt; }
void Cabwright::add_yard(state::Adding way, Cx& cx) {
  adding = std::move(way);
  cx.notify();
}
void Cabwright::pair_again(std::optional<std::string>, Cx&) {}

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
std::vector<kit::Node> Cabwright::switch_rows(const theme::Palette&, Cx&) { return {}; }

}  // namespace window

// ---- SEAM: panes and operations of other features that the frame calls ----
#include "model/text.h"
#include "model/words.h"
#include "window/frame/pane.h"
#include "window/state/counts.h"
#include "window/ui/ui.h"

namespace window {

namespace {
kit::Node plain_text(const std::string& s, const theme::Palette& p) {
  return kit::text(model::plain(s)).text_color(p.muted);
}
}  // namespace

// The cards of asks (asks list and cards).
kit::Node Cabwright::decision_card(const model::DecisionDetail&, const model::DecisionAsk& ask,
                                   const theme::Palette& p, kit::Window&, Cx&) {
  return plain_text(ask.question, p);
}
kit::Node Cabwright::talk_decided(const model::Model&, const std::string& bead, std::uint64_t ask,
                                  const theme::Palette& p, kit::Window&, Cx&) {
  return plain_text(bead + " " + std::to_string(ask), p);
}
// The yard page (yard management).
kit::Node Cabwright::talk_yard(const model::Model&, const theme::Palette&, kit::Window&, Cx&) {
  return kit::div().grow();
}
// The teammates and pairing cards (deciding asks, pairing).
kit::Node Cabwright::talk_teammates(const model::Model&, const theme::Palette&, kit::Window&, Cx&) {
  return kit::div();
}
kit::Node Cabwright::pairing_open(const model::Model&, const theme::Palette&, kit::Window&, Cx&) {
  return kit::div();
}
// The away view (yard management): the trouble sentence until it lands.
kit::Node Cabwright::away(const theme::Palette& p, kit::Window&, Cx&) {
  return kit::div().with_id("away").flex_col().grow().p(kit::rems(1.5)).child(plain_text(trouble.value_or(""), p));
}
// The yard switcher (yard management).
kit::Node Cabwright::switcher(const theme::Palette&, kit::Window&, Cx&) { return kit::div(); }
std::optional<kit::Node> Cabwright::reconnect_strip(const theme::Palette&) const { return std::nullopt; }
bool Cabwright::sets_up_here() const { return false; }
// One line of what waits in a yard (yard management).
std::string Cabwright::yard_waits(const std::string& name) const {
  auto word = status_words.find(name);
  const model::Model* m = nullptr;
  if (name == yard_name) {
    m = model ? &*model : nullptr;
  } else if (auto h = held.find(name); h != held.end() && h->second.model) {
    m = &*h->second.model;
  }
  if (word != status_words.end()) return "not reached: " + word->second;
  return m ? state::Counts::of(*m).line() : "looking for the yard";
}
// Dropped files (deciding asks, conversation screen).
void Cabwright::dropped(std::vector<std::string>, Cx&) {}
// Stopping the yard in spite of its agents (yard management).
void Cabwright::stop_confirmed(Cx&) {}

}  // namespace window

// SEAM: the "Screen" control (main window).
namespace window::screen {
kit::Node screen_control(const std::string& session, std::string id, const theme::Palette& p, Cabwright::Cx& cx) {
  return board::with_tip(kit::div().with_id(std::move(id)).flex_none().cursor(kit::Cursor::Pointer)
                             .on_click(board::on_click_do(cx, [session](Cabwright& c, kit::Window& win,
                                                                        Cabwright::Cx& cx) {
                               c.open_screen(session, win, cx);
                             }))
                             .child(kit::text("Screen").text_size(kit::rems(0.75)).text_color(board::ink(p.link))),
                         "screen: what the session's pane shows");
}
}  // namespace window::screen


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
// Following a reference and the jump to the newest letter (navigation).
void Cabwright::open_reference(const sel::RefTarget&, Cx&) {}
void Cabwright::jump(Cx&) {}
// Enter on the shown ask (deciding asks).
void Cabwright::decide(Cx&) {}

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

// The root's action listeners (actions and key bindings).
void Cabwright::route_actions(kit::Node&, kit::Window&, Cx&) {}
// The list pane (actions and key bindings): a plain list of the mode's rows until it lands.
kit::Node Cabwright::list(const model::Model* m, const theme::Palette& p, float band, kit::Window&, Cx&) {
  kit::Node pane = kit::div().with_id("list").flex_col().grow().min_h(kit::px(0));
  if (band > 0) pane.child(ui::band(p, band));
  kit::Node rows = kit::div().flex_col().grow().overflow_y_scroll().track_scroll(list_scroll).padding_y(kit::px(6));
  if (m != nullptr) {
    for (const auto& r : m->rows()) {
      rows.child(kit::div().with_id("row " + r.name).flex_row().gap(kit::px(8)).padding_x(kit::px(12))
                     .padding_y(kit::px(4)).bg(r.selected ? p.selected : theme::Color{})
                     .child(kit::text(model::plain(r.name)).truncate().grow())
                     .child(plain_text(r.word, p)));
    }
  }
  pane.child(std::move(rows));
  return pane;
}
// The cards of asks (asks list and cards).
kit::Node Cabwright::decision_card(const model::DecisionDetail&, const model::DecisionAsk& ask,
                                   const theme::Palette& p, kit::Window&, Cx&) {
  return plain_text(ask.question, p);
}
kit::Node Cabwright::talk_decided(const model::Model&, const std::string& bead, std::uint64_t ask,
                                  const theme::Palette& p, kit::Window&, Cx&) {
  return plain_text(bead + " " + std::to_string(ask), p);
}
// The timetable's screens (arrivals, flows and the bead screen).
kit::Node Cabwright::talk_arrivals(const model::Model&, const theme::Palette&, kit::Window&, Cx&) {
  return kit::div().grow();
}
kit::Node Cabwright::flow_section(const api::Flow& flow, model::Time, const std::string&, const theme::Palette& p,
                                  kit::Window&, Cx&) {
  return plain_text(flow.name, p);
}
kit::Node Cabwright::bead_card(const api::FlowBead& bead, const api::FlowStage*, model::Time, const std::string&,
                               const theme::Palette& p, kit::Window&, Cx&) {
  return plain_text(bead.bead, p);
}
kit::Node Cabwright::no_line_bead_row(const api::FlowBead& bead, const theme::Palette& p, kit::Window&, Cx&) {
  return plain_text(bead.bead, p);
}
kit::Node Cabwright::talk_bead(const std::string& bead, const model::Model&, kit::ScrollHandle,
                               const theme::Palette& p, kit::Window&, Cx&) {
  return kit::div().grow().child(plain_text(bead, p));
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
// The settings panel (settings panel).
kit::Node Cabwright::talk_settings(const theme::Palette&, kit::Window&, Cx&) { return kit::div().grow(); }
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
// Modes and selection (actions and key bindings).
void Cabwright::set_mode(model::Mode, Cx&) {}
void Cabwright::select(const model::Selected&, Cx&) {}
void Cabwright::dismiss_all(Cx&) {}
// Dropped files (deciding asks, conversation screen).
void Cabwright::dropped(std::vector<std::string>, Cx&) {}
// Stopping the yard in spite of its agents (yard management).
void Cabwright::stop_confirmed(Cx&) {}

}  // namespace window

namespace window::keys {
// The keys overlay's rows (actions and key bindings).
std::vector<std::pair<std::string, std::string>> keys_for(Pane, bool) { return {}; }
}  // namespace window::keys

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
kit::Node Cabwright::list(const model::Model* m, const theme::Palette& p, float band, kit::Window& window, Cx& cx) {
  if (m != nullptr && settings.mode_of(yard_name) == model::Mode::Decisions) return list_decisions(*m, p, band, window, cx);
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
// The conversation screen: the thread as plain text until it lands.
kit::Node Cabwright::talk_conversation(const std::string&, const theme::Palette& p, kit::Window&, Cx&) {
  kit::Node pane = kit::div().with_id("thread").flex_col().grow().min_h(kit::px(0)).overflow_y_scroll()
                       .track_scroll(talk_scroll).padding_x(kit::px(16)).padding_y(kit::px(8)).gap(kit::px(6));
  if (!model) return pane;
  for (const auto& e : model->entries(now(), zone())) {
    pane.child(kit::div().with_id("entry " + std::to_string(e.seq)).flex_col()
                   .child(plain_text(e.from + "  " + model::clock_time(e.at, zone()), p))
                   .child(kit::text(model::plain(e.text))));
  }
  return pane;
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
// The image overlay (conversation screen) and the yard switcher (yard management).
kit::Node Cabwright::image_layer(const theme::Palette&, kit::Window&, Cx&) { return kit::div(); }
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

// SEAM: operations that later changes fill; each does nothing until its feature arrives.
#include "kit/window.h"
#include "window/cabwright.h"
#include "window/board/clicks.h"
#include "window/board/neighbours.h"
#include "window/board/paint.h"

namespace window {

// The words line's placeholder and the secret lines of the shown ask (the asks column).
void Cabwright::shown(Cx&) {}
// The timers of put-aside asks and of an open phone pairing (deciding asks, pairing).
void Cabwright::schedule_return_in(std::uint64_t, Cx&) {}
void Cabwright::schedule_pairing_end_in(std::uint64_t, Cx&) {}
// The handlers of the input lines.
void Cabwright::give(Cx&) {}
void Cabwright::open_phone_pairing(Cx&) {}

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
// SEAM: the add-a-yard form (deciding asks, pairing and drafts).
std::vector<kit::Node> Cabwright::yard_asked(const theme::Palette&, Cx&) { return {}; }
// SEAM: the first run is not built yet; the away view's offer does nothing.
void Cabwright::set_up_here(kit::Window&, Cx&) {}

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
// The teammates and pairing cards (deciding asks, pairing).
kit::Node Cabwright::talk_teammates(const model::Model&, const theme::Palette&, kit::Window&, Cx&) {
  return kit::div();
}
kit::Node Cabwright::pairing_open(const model::Model&, const theme::Palette&, kit::Window&, Cx&) {
  return kit::div();
}
// Dropped files (deciding asks, conversation screen).
void Cabwright::dropped(std::vector<std::string>, Cx&) {}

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


// The arrival board: its head with the view switch and summary, the Departures table of the
// arrivals read, and the notice at its foot. The Panel view's body is views.cpp's.
#include <memory>

#include "model/text.h"
#include "model/timetable.h"
#include "select/mono.h"
#include "window/board/clicks.h"
#include "window/board/figures.h"
#include "window/screen/controls.h"
#include "window/board/paint.h"
#include "window/rail/tip.h"
#include "window/words/timetable_words.h"

namespace window {

using board::ink;

namespace {

// The five columns of the Departures table, in rem.
constexpr float EXPECTED = 5, BEAD = 17.5, PLATFORM = 7.5, LINE = 5.75, REMARK = 13.75;
// Where the pane is narrower than the table, the Bead and Remark columns give way, down to
// these; narrower still, the table scrolls sideways.
constexpr float LEAST_BEAD = 9, LEAST_REMARK = 6;
// The table's least width: the columns and the four gaps between them.
constexpr float TABLE = EXPECTED + LEAST_BEAD + PLATFORM + LINE + LEAST_REMARK + 4 * 0.5f;

kit::Node bead_cell() { return board::yielding_cell(BEAD, LEAST_BEAD); }
kit::Node remark_cell() { return board::yielding_cell(REMARK, LEAST_REMARK); }

kit::Node heading_word(const char* word, const theme::Palette& p) {
  return kit::text(word).truncate().text_size(kit::rems(0.75)).text_color(ink(p.muted));
}

kit::Node departures_heading(const theme::Palette& p) {
  return kit::div().flex_row().items_center().gap(kit::rems(0.5)).pb(kit::rems(0.375)).border_b(1)
      .border_color(ink(p.rule)).flex_none()
      .child(board::cell(EXPECTED).child(heading_word("Expected", p)))
      .child(bead_cell().child(heading_word("Bead", p)))
      .child(board::cell(PLATFORM).child(heading_word("Platform", p)))
      .child(board::cell(LINE).child(heading_word("Line", p)))
      .child(remark_cell().child(heading_word("Remark", p)));
}

}  // namespace

kit::Node Cabwright::talk_arrivals(const model::Model& m, const theme::Palette& p, kit::Window&, Cx& cx) {
  kit::Node board = kit::div().with_id("arrivals board").flex_col().flex_1().h_full().min_w(kit::px(0))
                        .min_h(kit::px(0));
  if (auto strip = reconnect_strip(p)) board.child(std::move(*strip));

  kit::Node heading = kit::div().flex_row().items_start().justify_between().gap(kit::rems(0.5));
  heading.child(board::with_tip(kit::text("arrivals").with_id("arrivals head").weight(600)
                                    .line_height(kit::rems(1.25)),
                                "arrivals: the panel of beads still travelling"));
  heading.child(kit::div().flex_row().flex_none().items_start().gap(kit::rems(0.75))
                    .child(toggle_word("Panel", false, !m.departures, p, cx))
                    .child(toggle_word("Departures", true, m.departures, p, cx)));
  kit::Node head = kit::div().with_id("arrivals top").flex_col().flex_none().p(kit::rems(0.75)).border_b(1)
                       .border_color(ink(p.rule)).gap(kit::rems(0.125));
  head.child(std::move(heading));
  head.child(kit::text(m.arrivals_row().word + " · all lines").text_size(kit::rems(0.875))
                 .line_height(kit::rems(1.25)).text_color(ink(p.muted)));
  if (!m.departures) {
    if (auto summary = panel_summary(m, p, cx)) head.child(std::move(*summary));
  }
  board.child(std::move(head));

  if (m.departures) {
    const std::optional<std::string>& font = sel::mono();
    kit::Node area = kit::div().with_id("arrivals").flex_col().flex_1().min_h(kit::px(0)).overflow_x_scroll()
                         .p(kit::rems(1)).gap(kit::rems(0.75));
    const auto figures = board::panel_figures(kept, model_changes, shown_yard().model && &m == &*shown_yard().model, m);
    if (figures->waiting != 0) {
      const std::string words = figures->waiting == 1 ? std::string("1 waits on you")
                                                      : std::to_string(figures->waiting) + " wait on you";
      area.child(board::with_tip(kit::div().with_id("waits banner").flex_none().track_focus(banner_focus).focusable()
                     .cursor(kit::Cursor::Pointer)
                     .on_mouse_down(kit::MouseButton::Left,
                                    [weak = cx.weak()](const kit::MouseDownEvent&, kit::Window& win, kit::App&) {
                                      weak.update([&](Cabwright& c, Cx&) { c.banner_focus.focus(win); });
                                    })
                     .on_click(board::on_click_do(cx, [](Cabwright& c, kit::Window&, Cx& cx) {
                       c.set_mode(model::Mode::Decisions, cx);
                     }))
                     .child(kit::text(words).text_size(kit::rems(0.875)).weight(600).text_color(ink(p.accent_text))),
                 figures->waits_tip));
    }
    if (!m.arrivals.empty()) {
      kit::Node table = kit::div().flex_col().flex_1().min_h(kit::px(0)).w_full().min_w(kit::rems(TABLE));
      table.child(departures_heading(p));
      // Only the rows in view are drawn: a large yard's board holds thousands.
      // The rows are built while the frame is laid out, from the model drawn now.
      table.child(kit::list(view.board_scroll, m.arrivals.size(),
                            [this, &m, p, font, c = cx](std::size_t i) mutable { return departure_row(m, i, font, p, c); })
                      .with_id("arrival rows")
                      .flex_1()
                      .min_h(kit::px(0)));
      area.child(std::move(table));
    } else {
      area.child(kit::text(m.no_arrivals ? "this yard's shuntr is older than the Lines view (it needs shuntr "
                                           "from 16 Oct 2026 or later)"
                                         : "None in transit.")
                     .text_color(ink(p.muted)));
    }
    if (m.flows.travelling > m.arrivals.size()) {
      area.child(kit::text(std::to_string(m.arrivals.size()) + " of " + std::to_string(m.flows.travelling) +
                           " shown")
                     .text_size(kit::rems(0.875)).text_color(ink(p.muted)));
    }
    board.child(std::move(area));
  } else {
    board.child(panel_body(m, p, cx));
  }
  if (!m.notice.empty()) board.child(board::notice_line(m.notice, p));
  return board;
}

kit::Node Cabwright::departure_row(const model::Model& m, std::size_t i, const std::optional<std::string>& font,
                                   const theme::Palette& p, Cx& cx) {
  const api::Arrival& a = m.arrivals[i];
  kit::Node row = kit::div().with_id("arrival " + a.bead).flex_row().items_center().gap(kit::rems(0.5))
                      .padding_y(kit::rems(0.375)).border_b(1).border_color(ink(p.rule))
                      .cursor(kit::Cursor::Pointer)
                      .hover([bg = ink(p.hover)](kit::Style& s) { s.background = bg; })
                      .on_click(board::selecting(cx, model::Selected::Bead{a.bead}));
  if (auto placed = m.flow_bead(a.bead)) {
    if (auto w = words::worker_words(*placed->bead)) board::add_tip(row, model::plain(w->tip));
  }
  row.child(board::cell(EXPECTED).child(board::in_font(
      kit::text(model::plain(a.expected)).truncate().text_size(kit::rems(0.75))
          .text_color(ink(a.expected == "—" ? p.muted : p.text)),
      font)));
  row.child(bead_cell().child(
      kit::div().flex_row().items_baseline().gap(kit::rems(0.25)).min_w(kit::px(0))
          .child(kit::text(model::plain(a.title)).truncate().min_w(kit::px(0)).shrink())
          .child(board::in_font(kit::text(model::plain(model::short_id(a.bead))).flex_none()
                                    .text_size(kit::rems(0.75)).text_color(ink(p.muted)),
                                font))));
  row.child(board::cell(PLATFORM).child(kit::text(model::plain(a.platform)).truncate()));
  row.child(board::cell(LINE).child(kit::text(a.line.empty() ? "no line" : model::plain(a.line)).truncate()));
  // The last column elides first; the pointer on it shows the whole remark.
  const std::string remark = model::plain(model::you_first(a.remark, m.who));
  kit::Node remark_text = kit::text(remark).truncate().text_color(ink(words::remark_color(a.remark, a.tone, a.held_by,
                                                                                          m.who, p)));
  if (!remark.empty()) remark_text.with_id("remark " + a.bead).tooltip(rail::tip(remark));
  row.child(remark_cell().child(std::move(remark_text)));
  // At the row's end over the Remark, so that a row with it keeps the columns of the others.
  if (auto session = m.screen_for_bead(a.bead)) {
    row.child(kit::div().absolute().top(kit::px(0)).bottom(kit::px(0)).right(kit::px(0)).flex_col().justify_center()
                  .pl(kit::rems(0.5)).bg(ink(p.background))
                  .child(screen::screen_control(*session, "arrival screen " + a.bead, p, cx.weak())));
  }
  return row;
}

}  // namespace window

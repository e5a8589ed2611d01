// The "No line" row's beads and its central pane.
#include "model/text.h"
#include "select/mono.h"
#include "window/board/clicks.h"
#include "window/board/paint.h"
#include "window/words/timetable_words.h"

namespace window {

using board::ink;

kit::Node Cabwright::no_line_bead_row(const api::FlowBead& bead, const theme::Palette& p, kit::Window&, Cx& cx) {
  const std::string user = shown_yard().model ? shown_yard().model->who : std::string();
  kit::Node detail = kit::div().flex_row().items_center().gap(kit::rems(0.25))
                         .child(kit::text(model::plain(bead.bead)).flex_1().min_w(kit::px(0)).truncate()
                                    .text_size(kit::rems(0.75)).text_color(ink(p.muted)));
  if (!bead.remark.empty()) {
    detail.child(kit::text("· " + model::plain(bead.remark)).flex_none().text_size(kit::rems(0.75))
                     .text_color(ink(words::remark_color(bead.remark, bead.tone, bead.held_by, user, p))));
  }
  return kit::div().with_id("no line bead " + bead.bead).flex_row().items_center().justify_between()
      .gap(kit::rems(0.5)).padding_y(kit::rems(0.375)).padding_x(kit::rems(0.5)).mx(kit::rems(0.25)).rounded(6)
      .border(1).border_color(kit::Color{0, 0, 0, 0}).cursor(kit::Cursor::Pointer)
      .hover([c = ink(p.rule)](kit::Style& s) { s.border_color = c; })
      .on_click(board::selecting(cx, model::Selected::Bead{bead.bead}))
      .child(board::in_font(kit::text(model::plain(bead.expected)).flex_none()
                                .text_color(ink(bead.expected == "—" ? p.muted : p.text)),
                            sel::mono()))
      .child(kit::div().flex_col().flex_1().min_w(kit::px(0))
                 .child(kit::text(model::plain(bead.title)).truncate())
                 .child(std::move(detail)));
}

kit::Node Cabwright::talk_no_line(const model::Model& m, const theme::Palette& p, kit::Window& window, Cx& cx) {
  kit::Node pane = kit::div().with_id("no line view").flex_col().flex_1().h_full().min_w(kit::px(0))
                       .min_h(kit::px(0));
  if (auto strip = reconnect_strip(p)) pane.child(std::move(*strip));
  const auto summary = m.no_line_row();
  pane.child(kit::div().flex_col().flex_none().p(kit::rems(0.75)).border_b(1).border_color(ink(p.rule))
                 .child(kit::text("No line").weight(600))
                 .child(kit::text(summary ? summary->word : std::string()).text_size(kit::rems(0.875))
                            .text_color(ink(p.muted))));
  if (m.flows.unassigned.empty()) {
    pane.child(kit::div().with_id("no line").flex_col().flex_1().min_h(kit::px(0)).p(kit::rems(1))
                   .child(kit::text("None in transit.").text_color(ink(p.muted))));
  } else {
    // Only the rows in view are drawn: a large yard has hundreds on no line.
    pane.child(kit::div().flex_col().flex_1().min_h(kit::px(0)).padding_x(kit::rems(1)).child(
        kit::list(view.bead_scroll, m.flows.unassigned.size(),
                  [this, &m, p, &window, c = cx](std::size_t i) mutable {
                    return kit::div().flex_col().padding_y(kit::rems(0.375)).child(
                        no_line_bead_row(m.flows.unassigned[i], p, window, c));
                  })
            .with_id("no line")
            .flex_1()
            .min_h(kit::px(0))));
  }
  if (!m.notice.empty()) pane.child(board::notice_line(m.notice, p));
  return pane;
}

}  // namespace window

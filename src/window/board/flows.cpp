// A line's flows: each flow a section of stage columns with bead cards and, under its
// terminal stage, its landings; a stage named "backlog" a column of titles. And the central
// pane of a line, which draws every flow of its depot and the depot's elsewhere beads.
#include "model/text.h"
#include "model/timetable.h"
#include "model/words.h"
#include "select/mono.h"
#include "window/board/clicks.h"
#include "window/words/words.h"
#include "window/board/paint.h"
#include "window/panel/panel.h"
#include "window/words/timetable_words.h"

namespace window {

using words::id_part;
using board::ink;

namespace {

// How many backlog titles a backlog column lists.
constexpr std::size_t BACKLOG_ROWS = 6;

kit::Node column_frame(const theme::Palette& p) {
  return kit::div().flex_col().flex_none().w(kit::rems(11)).min_w(kit::px(176)).padding_x(kit::rems(0.5))
      .border_l(1).border_color(ink(p.rule));
}

// The head of a column: lamp and name, then `under`, then the rule.
kit::Node column_head(const api::FlowStage& stage, std::string lamp_id, kit::Node under, const theme::Palette& p) {
  const std::string lamp = model::lamp_word(stage);
  kit::Node row = kit::div().flex_row().items_center().gap(kit::rems(0.25));
  if (auto dot = words::lamp_dot(lamp, std::move(lamp_id), p)) row.child(std::move(*dot));
  row.child(kit::text(model::plain(stage.stage)).text_size(kit::rems(0.875)).weight(600).truncate().min_w(kit::px(0)));
  return kit::div().flex_col().pb(kit::rems(0.25))
      .child(kit::div().flex_col().justify_end().min_h(kit::rems(5.2)).child(std::move(row)).child(std::move(under)))
      .child(panel::column_rule(lamp, stage.human, p));
}

kit::Node small_muted(std::string text, const theme::Palette& p) {
  return kit::text(std::move(text)).text_size(kit::rems(0.75)).text_color(ink(p.muted));
}

}  // namespace

kit::Node Cabwright::bead_card(const api::FlowBead& bead, const api::FlowStage* stage, model::Time now,
                               const std::string& font, const theme::Palette& p, kit::Window&, Cx& cx) {
  const std::string& user = model ? model->who : std::string();
  const auto worker = words::worker_words(bead);
  std::vector<std::string> parts;
  if (!bead.worker.empty()) parts.push_back("worked by " + model::plain(bead.worker));
  if (stage && !bead.entered_stage_at.empty()) {
    if (auto age = model::stage_age(bead.entered_stage_at, stage->stage, now)) parts.push_back(model::plain(*age));
  }
  if (stage && words::waits_for_seat(bead, *stage)) parts.push_back("waits for a seat");

  kit::Node card = kit::div().with_id((stage ? "card " : "elsewhere card ") + bead.bead).flex_col()
                       .gap(kit::rems(0.25)).p(kit::rems(0.5)).mt(kit::rems(0.5)).border(1).border_color(ink(p.rule))
                       .rounded(8).bg(ink(p.surface)).cursor(kit::Cursor::Pointer)
                       .on_click(board::selecting(cx, model::Selected::Bead{bead.bead}));
  if (worker) board::add_tip(card, model::plain(worker->tip));
  card.child(board::in_font(kit::text(model::plain(model::short_id(bead.bead))).text_size(kit::rems(0.75)).weight(600)
                                .text_color(ink(p.text)),
                            font));
  card.child(kit::text(model::plain(bead.title)).weight(500));
  if (!parts.empty()) card.child(small_muted(model::join(parts, " · "), p));
  card.child(board::in_font(small_muted(model::plain(bead.expected), p), font));
  if (!bead.remark.empty()) {
    card.child(kit::text(model::plain(model::you_first(bead.remark, user))).text_size(kit::rems(0.75))
                   .text_color(ink(words::remark_color(bead.remark, bead.tone, bead.held_by, user, p))));
  }
  return card;
}

kit::Node Cabwright::landing_row(const api::FlowLanding& landing, model::Time now, const theme::Palette& p, Cx& cx) {
  std::vector<std::string> parts;
  if (std::string id = model::plain(model::short_id(landing.bead)); !id.empty()) parts.push_back(std::move(id));
  if (std::string age = model::waits(landing.landed_at, now); !age.empty()) parts.push_back("landed " + age);
  return kit::div().with_id("landing " + landing.bead).flex_col().pt(kit::rems(0.5)).cursor(kit::Cursor::Pointer)
      .hover([bg = ink(p.hover)](kit::Style& s) { s.background = bg; })
      .on_click(board::selecting(cx, model::Selected::Bead{landing.bead}))
      .child(kit::text(model::plain(landing.title)).text_size(kit::rems(0.875)).truncate())
      .child(small_muted(model::join(parts, " · "), p));
}

kit::Node Cabwright::backlog_column(const api::Flow& flow, const api::FlowStage& stage, const theme::Palette& p,
                                    Cx& cx) {
  kit::Node col = column_frame(p);
  col.child(column_head(stage, "column " + id_part(flow.name) + " backlog lamp",
                        small_muted(model::plain(words::stage_group_words(stage)), p), p));
  col.child(small_muted(words::plural(stage.beads.size(), "none waiting", "waiting", "waiting"), p)
                .pt(kit::rems(0.5)));
  for (std::size_t i = 0; i < stage.beads.size() && i < BACKLOG_ROWS; ++i) {
    const api::FlowBead& b = stage.beads[i];
    col.child(kit::div().with_id("backlog title " + b.bead).padding_y(kit::rems(0.125)).cursor(kit::Cursor::Pointer)
                  .hover([bg = ink(p.hover)](kit::Style& s) { s.background = bg; })
                  .on_click(board::selecting(cx, model::Selected::Bead{b.bead}))
                  .child(kit::text(model::plain(b.title)).text_size(kit::rems(0.75)).truncate()));
  }
  if (stage.beads.size() > BACKLOG_ROWS) {
    col.child(small_muted("+" + std::to_string(stage.beads.size() - BACKLOG_ROWS) + " more", p).pt(kit::rems(0.25)));
  }
  return col;
}

kit::Node Cabwright::flow_section(const api::Flow& flow, model::Time now, const std::string& font,
                                  const theme::Palette& p, kit::Window& window, Cx& cx) {
  const std::string source = flow.type.empty() ? flow.source : flow.type + " · " + flow.source;
  kit::Node columns = kit::div().with_id("columns " + id_part(flow.name)).flex_row().overflow_x_scroll();
  for (const api::FlowStage& stage : flow.stages) {
    if (api::is_backlog(stage)) {
      columns.child(backlog_column(flow, stage, p, cx));
      continue;
    }
    const std::string at = id_part(flow.name) + " " + id_part(stage.stage);
    kit::Node under = stage.terminal
                          ? kit::div().flex_row().items_center().gap(kit::rems(0.25)).text_size(kit::rems(0.75))
                                .text_color(ink(p.muted)).child(kit::text("terminal"))
                                .child(panel::buffer_stop("column " + at + " stop", p))
                          : small_muted(model::plain(words::stage_group_words(stage)), p);
    kit::Node col = column_frame(p);
    col.child(column_head(stage, "column " + at + " lamp", std::move(under), p));
    const bool landings = stage.terminal && !flow.landings.empty();
    if (stage.beads.empty() && !landings) {
      col.child(small_muted("nothing here", p).pt(kit::rems(0.5)));
    } else {
      for (const api::FlowBead& b : stage.beads) col.child(bead_card(b, &stage, now, font, p, window, cx));
      if (stage.terminal) {
        for (const api::FlowLanding& l : flow.landings) col.child(landing_row(l, now, p, cx));
      }
    }
    columns.child(std::move(col));
  }
  return kit::div().flex_col().flex_none()
      .child(kit::div().flex_col()
                 .child(kit::text(model::plain(flow.name)).text_size(kit::rems(0.875)).weight(600))
                 .child(small_muted(model::plain(source), p)))
      .child(std::move(columns));
}

kit::Node Cabwright::talk_line(const model::Model& m, const std::string& line, const theme::Palette& p,
                               kit::Window& window, Cx& cx) {
  kit::Node pane = kit::div().with_id("line view").flex_col().flex_1().h_full().min_w(kit::px(0)).min_h(kit::px(0));
  if (auto strip = reconnect_strip(p)) pane.child(std::move(*strip));
  const api::FlowDepot* depot = nullptr;
  for (const api::FlowDepot& d : m.flows.depots) {
    if (d.name == line) {
      depot = &d;
      break;
    }
  }
  const std::string summary = depot ? m.line_row(*depot).word : std::string();
  pane.child(kit::div().flex_col().flex_none().p(kit::rems(0.75)).border_b(1).border_color(ink(p.rule))
                 .child(kit::text(model::plain(line)).weight(600))
                 .child(kit::text(summary).text_size(kit::rems(0.875)).text_color(ink(p.muted))));
  kit::Node body = kit::div().with_id("line " + id_part(line)).flex_col().flex_1().min_h(kit::px(0))
                       .overflow_y_scroll().p(kit::rems(1)).gap(kit::rems(1));
  if (depot) {
    const model::Time at = now();
    const std::string font = sel::mono().value_or("");
    for (const api::Flow& f : depot->flows) body.child(flow_section(f, at, font, p, window, cx));
    if (!depot->elsewhere.empty()) {
      kit::Node cards = kit::div().flex_row().flex_wrap().gap(kit::rems(0.5));
      for (const api::FlowBead& b : depot->elsewhere) {
        cards.child(kit::div().w(kit::rems(11)).min_w(kit::px(176)).flex_none()
                        .child(bead_card(b, nullptr, at, font, p, window, cx)));
      }
      body.child(kit::div().flex_col()
                     .child(kit::text("elsewhere").text_size(kit::rems(0.875)).weight(600))
                     .child(std::move(cards)));
    }
  }
  pane.child(std::move(body));
  if (!m.notice.empty()) pane.child(board::notice_line(m.notice, p));
  return pane;
}

}  // namespace window

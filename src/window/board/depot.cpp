// The Panel's depot cards: a card per flow with its stages as columns of headcodes, the
// elsewhere card, the words card of a depot with an error or nothing, and the name rows.
#include "model/text.h"
#include "model/timetable.h"
#include "window/board/clicks.h"
#include "window/words/words.h"
#include "window/board/paint.h"
#include "window/panel/panel.h"
#include "window/words/timetable_words.h"

namespace window {

using words::id_part;
using board::ink;

namespace {

// The stage's name breaking after each "-"; a stage of people says so.
std::string stage_label(const api::FlowStage& stage) {
  std::string label;
  for (char c : model::plain(stage.stage)) {
    label += c;
    if (c == '-') label += "\u200B";
  }
  return stage.human ? label + " · people" : label;
}

std::uint64_t backlog_of(const api::Flow& flow) {
  std::uint64_t n = 0;
  for (const api::FlowStage& s : flow.stages) {
    if (api::is_backlog(s)) n += s.beads.size();
  }
  return n;
}

}  // namespace

kit::Node Cabwright::panel_depot(const api::FlowDepot& depot, std::size_t columns,
                                 const std::optional<std::string>& font, const theme::Palette& p, Cx& cx) {
  kit::Node column = kit::div().flex_col().flex_none().gap(kit::rems(0.25));
  if (!depot.error.empty()) column.child(panel_words(depot, model::plain(depot.error), p, cx));
  const model::Selected line = model::Selected::Line{depot.name};
  for (const api::Flow& flow : depot.flows) {
    kit::Node card = panel::panel_card(p).min_h(kit::rems(4));
    card.child(panel_name(depot.name, api::flow_label(flow), true, backlog_of(flow), line,
                          "panel name " + id_part(depot.name) + " " + id_part(flow.name), p, cx));
    kit::Node stages = kit::div().flex_row().flex_wrap().w_full().min_w(kit::px(0));
    for (const api::FlowStage& stage : flow.stages) {
      if (api::is_backlog(stage)) continue;
      const bool occupied = !stage.beads.empty();
      const std::string at = id_part(depot.name) + " " + id_part(flow.name) + " " + id_part(stage.stage);
      kit::Node col = kit::div().flex_col().flex_none().basis(kit::relative(1.0f / static_cast<float>(columns)))
                          .min_w(kit::rems(6)).pt(kit::rems(0.25)).rounded(6);
      if (occupied) col.bg(ink(p.background));
      kit::Node row = kit::div().flex_row().items_center().gap(kit::rems(0.25));
      if (auto dot = words::lamp_dot(model::lamp_word(stage), "panel lamp " + at, p)) row.child(std::move(*dot));
      row.child(kit::text(stage_label(stage)).text_size(kit::rems(0.75)).line_height(kit::rems(1)).flex_1()
                    .min_w(kit::px(0)).text_color(ink(occupied ? p.text : p.muted)));
      if (stage.terminal) row.child(panel::buffer_stop("panel stop " + at, p));
      col.child(kit::div().flex_col().justify_end().min_h(kit::rems(2)).padding_x(kit::rems(0.5)).child(std::move(row)));
      col.child(panel::panel_track_line(stage.human, occupied, p));
      kit::Node codes = kit::div().flex_col().pr(kit::rems(0.5)).pb(kit::rems(0.375)).pl(kit::rems(0.5));
      if (stage.beads.size() <= 2) {
        for (const api::FlowBead& b : stage.beads) codes.child(panel_headcode(b, font, p, cx));
      } else {
        codes.child(panel_headcode(stage.beads.front(), font, p, cx));
        codes.child(kit::text("+" + std::to_string(stage.beads.size() - 1)).text_size(kit::rems(0.75))
                        .line_height(kit::rems(1)).text_color(ink(p.muted)));
      }
      col.child(std::move(codes));
      stages.child(std::move(col));
    }
    card.child(std::move(stages));
    column.child(std::move(card));
  }
  if (!depot.elsewhere.empty()) {
    kit::Node card = panel::panel_card(p).gap(kit::rems(0.5));
    card.child(kit::text("Elsewhere · " + std::to_string(depot.elsewhere.size())).text_size(kit::rems(0.75))
                   .line_height(kit::rems(1)).text_color(ink(p.muted)));
    kit::Node codes = kit::div().flex_row().flex_wrap().w_full().min_w(kit::px(0)).gap(kit::rems(0.5));
    for (const api::FlowBead& b : depot.elsewhere) codes.child(panel_headcode(b, font, p, cx));
    card.child(std::move(codes));
    column.child(std::move(card));
  }
  if (depot.error.empty() && depot.flows.empty() && depot.elsewhere.empty()) {
    column.child(panel_words(depot, "None in transit.", p, cx));
  }
  return column;
}

kit::Node Cabwright::panel_words(const api::FlowDepot& depot, const std::string& words, const theme::Palette& p,
                                 Cx& cx) {
  return panel::panel_card(p)
      .child(panel_name(depot.name, "", false, 0, model::Selected::Line{depot.name}, "panel name " + id_part(depot.name),
                        p, cx))
      .child(kit::text(words).w_full().min_w(kit::px(0)).p(kit::rems(0.5)).text_size(kit::rems(0.875))
                 .text_color(ink(p.muted)));
}

kit::Node Cabwright::panel_name(const std::string& name, const std::string& second, bool with_backlog,
                                std::uint64_t backlog, model::Selected selection, std::string id,
                                const theme::Palette& p, Cx& cx) {
  kit::Node row = kit::div().with_id(std::move(id)).w_full().min_w(kit::px(0)).flex_row().flex_wrap().items_baseline()
                      .gap(kit::rems(0.5)).padding_y(kit::rems(0.375)).pr(kit::rems(0.5)).rounded(6)
                      .cursor(kit::Cursor::Pointer).hover([bg = ink(p.hover)](kit::Style& s) { s.background = bg; })
                      .on_click(board::selecting(cx, std::move(selection)));
  row.child(kit::text(model::plain(name)).weight(600).line_height(kit::rems(1.25)));
  if (!second.empty()) {
    row.child(kit::text(model::plain(second)).text_size(kit::rems(0.75)).line_height(kit::rems(1))
                  .text_color(ink(p.muted)));
  }
  if (with_backlog) {
    row.child(kit::text(std::to_string(backlog) + " backlog").text_size(kit::rems(0.75)).line_height(kit::rems(1))
                  .text_color(ink(backlog != 0 ? p.text : p.muted)));
  }
  return row;
}

kit::Node Cabwright::panel_headcode(const api::FlowBead& bead, const std::optional<std::string>& font,
                                    const theme::Palette& p, Cx& cx) {
  const std::string& user = shown_yard().model ? shown_yard().model->who : std::string();
  kit::Node row = kit::div().with_id("panel headcode " + bead.bead).flex_row().items_center().gap(kit::rems(0.25))
                      .cursor(kit::Cursor::Pointer).on_click(board::selecting(cx, model::Selected::Bead{bead.bead}));
  if (auto w = words::worker_words(bead)) board::add_tip(row, model::plain(w->tip));
  if (bead.working) row.child(kit::div().size(kit::px(6)).flex_none().rounded_full().bg(ink(p.good)));
  kit::Node code = board::in_font(
      // Grows from its own width, not from none: in the elsewhere card's wrapping row a
      // headcode has no width but what its text asks for.
      kit::text(model::plain(model::short_id(bead.bead))).text_size(kit::rems(0.75)).line_height(kit::rems(1))
          .grow().shrink().min_w(kit::px(0)).truncate()
          .text_color(ink(words::headcode_color(bead.working, bead.remark, bead.tone, bead.held_by, user, p))),
      font);
  if (bead.working) code.weight(600);
  row.child(std::move(code));
  return row;
}

}  // namespace window

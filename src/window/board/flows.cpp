// A line's flows: each flow a section of stage columns with bead cards and, under its
// terminal stage, its landings; a stage named "backlog" a column of titles. And the central
// pane of a line, a list of every flow of its depot in bands of its columns and of the
// depot's elsewhere beads in rows.
#include <algorithm>
#include <utility>

#include "kit/window.h"
#include "model/text.h"
#include "model/timetable.h"
#include "model/words.h"
#include "select/mono.h"
#include "window/board/clicks.h"
#include "window/words/words.h"
#include "window/board/paint.h"
#include "window/list/kept.h"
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
  const std::string& user = shown_yard().model ? shown_yard().model->who : std::string();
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

namespace {

// How many entries of each column one band of a flow shows: the line's list builds the bands
// in view, so a column of thousands of cards costs what a few bands cost.
constexpr std::size_t BAND = 4;
constexpr std::size_t ALL = static_cast<std::size_t>(-1);

// A stage column's entries: its cards, then the landings under a terminal stage; or the one
// "nothing here". A backlog column has none (its rows stand in its head).
std::size_t entries_of(const api::Flow& flow, const api::FlowStage& stage) {
  if (api::is_backlog(stage)) return 0;
  const std::size_t landings = stage.terminal ? flow.landings.size() : 0;
  return stage.beads.empty() && landings == 0 ? 1 : stage.beads.size() + landings;
}

std::size_t bands_of(const api::Flow& flow) {
  std::size_t most = 0;
  for (const api::FlowStage& stage : flow.stages) most = std::max(most, entries_of(flow, stage));
  return std::max<std::size_t>(1, (most + BAND - 1) / BAND);
}

kit::Node flow_head(const api::Flow& flow, const theme::Palette& p) {
  const std::string source = flow.type.empty() ? flow.source : flow.type + " · " + flow.source;
  return kit::div().flex_col()
      .child(kit::text(model::plain(flow.name)).text_size(kit::rems(0.875)).weight(600))
      .child(small_muted(model::plain(source), p));
}

// The flow's row of columns with their entries `from` up to `to`, and their heads when it
// begins at the first. The bands of one flow scroll sideways together, by `sideways`.
kit::Node flow_band(Cabwright& w, const api::Flow& flow, std::size_t from, std::size_t to,
                    const std::optional<kit::ScrollHandle>& sideways, model::Time now, const std::string& font,
                    const theme::Palette& p, kit::Window& window, Cabwright::Cx& cx) {
  kit::Node columns = kit::div().with_id("columns " + id_part(flow.name)).flex_row().overflow_x_scroll();
  if (sideways) columns.track_scroll(*sideways);
  const bool head = from == 0;
  for (const api::FlowStage& stage : flow.stages) {
    if (api::is_backlog(stage)) {
      columns.child(head ? w.backlog_column(flow, stage, p, cx) : column_frame(p));
      continue;
    }
    kit::Node col = column_frame(p);
    if (head) {
      const std::string at = id_part(flow.name) + " " + id_part(stage.stage);
      kit::Node under = stage.terminal
                            ? kit::div().flex_row().items_center().gap(kit::rems(0.25)).text_size(kit::rems(0.75))
                                  .text_color(ink(p.muted)).child(kit::text("terminal"))
                                  .child(panel::buffer_stop("column " + at + " stop", p))
                            : small_muted(model::plain(words::stage_group_words(stage)), p);
      col.child(column_head(stage, "column " + at + " lamp", std::move(under), p));
    }
    const std::size_t landings = stage.terminal ? flow.landings.size() : 0;
    if (stage.beads.empty() && landings == 0) {
      if (head) col.child(small_muted("nothing here", p).pt(kit::rems(0.5)));
    } else {
      const std::size_t end = std::min(to, stage.beads.size() + landings);
      for (std::size_t e = from; e < end; ++e) {
        col.child(e < stage.beads.size() ? w.bead_card(stage.beads[e], &stage, now, font, p, window, cx)
                                         : w.landing_row(flow.landings[e - stage.beads.size()], now, p, cx));
      }
    }
    columns.child(std::move(col));
  }
  return columns;
}

// The elsewhere cards from `from`, as many as a row holds.
kit::Node elsewhere_row(Cabwright& w, const api::FlowDepot& depot, std::size_t from, std::size_t per_row,
                        model::Time now, const std::string& font, const theme::Palette& p, kit::Window& window,
                        Cabwright::Cx& cx) {
  kit::Node cards = kit::div().flex_row().flex_wrap().gap(kit::rems(0.5));
  for (std::size_t i = from; i < depot.elsewhere.size() && i < from + per_row; ++i) {
    cards.child(kit::div().w(kit::rems(11)).min_w(kit::px(176)).flex_none()
                    .child(w.bead_card(depot.elsewhere[i], nullptr, now, font, p, window, cx)));
  }
  return cards;
}

list::LineItems line_items(const api::FlowDepot& depot, std::size_t per_row) {
  list::LineItems out;
  for (std::size_t f = 0; f < depot.flows.size(); ++f) {
    for (std::size_t b = 0, n = bands_of(depot.flows[f]); b < n; ++b) out.items.push_back({f, b * BAND});
  }
  for (std::size_t i = 0; i < depot.elsewhere.size(); i += per_row) out.items.push_back({list::LineItems::ELSEWHERE, i});
  return out;
}

// How many elsewhere cards a row of the list's width holds: each 11 rem wide and at least
// 176 points, 0.5 rem apart.
std::size_t cards_per_row(float width, float rem) {
  const float card = std::max(11 * rem, 176.f), gap = 0.5f * rem;
  if (width <= 0) return 1;
  return std::max<std::size_t>(1, static_cast<std::size_t>((width + gap) / (card + gap)));
}

}  // namespace

kit::Node Cabwright::flow_section(const api::Flow& flow, model::Time now, const std::string& font,
                                  const theme::Palette& p, kit::Window& window, Cx& cx) {
  return kit::div().flex_col().flex_none()
      .child(flow_head(flow, p))
      .child(flow_band(*this, flow, 0, ALL, std::nullopt, now, font, p, window, cx));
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
  list::Kept& k = list::kept(kept);
  // Another line is another list, scrolled from its top.
  if (k.line.line != line) k.line = list::LineView{line, {}, {}};
  // The elsewhere rows are cut for the width the list had last; a frame at another width
  // draws again once it knows its own.
  const float width = k.line.rows.viewport().w;
  const std::size_t per_row = cards_per_row(width, window.rem_size());
  auto work = [&] { return depot ? line_items(*depot, per_row) : list::LineItems{}; };
  const auto items = list::kept_if(shown_yard().model && &m == &*shown_yard().model, k.line_items, model_changes,
                                   std::pair{line, per_row}, work);
  const std::pair<float, float> cut{width, window.size().w};
  if (std::exchange(k.line.cut_for, cut) != cut) {
    window.on_next_frame([rows = k.line.rows, width](kit::Window& win, kit::App&) {
      if (rows.viewport().w != width) win.request_redraw();
    });
  }
  std::vector<kit::ScrollHandle> sideways;
  if (depot) {
    for (const api::Flow& f : depot->flows) sideways.push_back(k.line.columns[f.name]);
  }
  const model::Time at = now();
  kit::Node body =
      kit::list(k.line.rows, items->items.size(),
                [this, depot, items, sideways, per_row, at, font = sel::mono().value_or(""), p, &window,
                 c = cx](std::size_t i) mutable {
                  const list::LineItems::Item& item = items->items[i];
                  const bool first = i == 0 || items->items[i - 1].flow != item.flow;
                  kit::Node n;
                  if (item.flow == list::LineItems::ELSEWHERE) {
                    kit::Node row = elsewhere_row(*this, *depot, item.from, per_row, at, font, p, window, c);
                    n = first ? kit::div().flex_col()
                                    .child(kit::text("elsewhere").text_size(kit::rems(0.875)).weight(600))
                                    .child(std::move(row))
                              : std::move(row).mt(kit::rems(0.5));
                  } else {
                    const api::Flow& flow = depot->flows[item.flow];
                    kit::Node band = flow_band(*this, flow, item.from, item.from + BAND, sideways[item.flow], at,
                                               font, p, window, c);
                    n = item.from == 0 ? kit::div().flex_col().child(flow_head(flow, p)).child(std::move(band))
                                       : std::move(band);
                  }
                  // The flows and the elsewhere cards stand apart; the bands of one flow meet.
                  if (first && i > 0) n.mt(kit::rems(1));
                  return n;
                })
          .with_id("line " + id_part(line))
          .flex_1()
          .min_h(kit::px(0))
          .p(kit::rems(1));
  pane.child(std::move(body));
  if (!m.notice.empty()) pane.child(board::notice_line(m.notice, p));
  return pane;
}

}  // namespace window

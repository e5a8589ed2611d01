// The board's two views and the Panel: the view switch and the quiet-lines fold (both flags
// of the yard's model), the Panel's summary line and its body of depots.
#include <cctype>
#include <functional>
#include <memory>

#include "model/text.h"
#include "model/timetable.h"
#include "select/mono.h"
#include "window/board/clicks.h"
#include "window/board/figures.h"
#include "window/board/paint.h"
#include "window/board/waits.h"
#include "window/list/kept.h"
#include "window/panel/panel.h"
#include "window/words/timetable_words.h"

namespace window {

using board::ink;

namespace {

constexpr std::string_view NOT_OFFERED =
    "this yard's shuntr is older than the Lines view (it needs shuntr from 16 Oct 2026 or later)";

std::string lower(std::string word) {
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}


}  // namespace

void Cabwright::set_departures(bool value, Cx& cx) {
  // The two views share the scroll handle: the heights one list measured are not the other's.
  if (shown_yard().model && shown_yard().model->departures != value) view.board_scroll.reset(0);
  change(cx, [value](model::Model& m) -> model::Effects {
    m.departures = value;
    return {};
  });
}

kit::Node Cabwright::toggle_word(const std::string& word, bool value, bool current, const theme::Palette& p,
                                 Cx& cx) {
  kit::Node n = kit::text(word).with_id("arrivals " + lower(word)).text_size(kit::rems(0.875))
                    .line_height(kit::rems(1.25)).cursor(kit::Cursor::Pointer)
                    .text_color(ink(current ? p.text : p.muted))
                    .on_click(board::on_click_do(cx, [value](Cabwright& c, kit::Window&, Cx& cx) {
                      c.set_departures(value, cx);
                    }));
  if (current) n.weight(600);
  return n;
}

std::shared_ptr<const list::PanelFigures> board::panel_figures(std::shared_ptr<list::Kept>& kept, std::uint64_t changes,
                                                               bool shown, const model::Model& m) {
  auto work = [&] {
    list::PanelFigures f{.working = m.working_count(), .waiting = m.waiting_on_you().size(), .held = m.held_count()};
    if (f.working != 0) {
      const model::WorkingSplit split = m.working_split();
      f.working_words = model::plain(words::working_words(f.working, split.kinds));
      if (auto tip = words::working_tip(split.groups)) f.working_tip = model::plain(*tip);
    }
    if (f.waiting != 0) f.waits_tip = board::waits_tip(board::waits_split(m));
    return f;
  };
  return list::kept_if(shown, list::kept(kept).panel_figures, changes, 0, work);
}

std::optional<kit::Node> Cabwright::panel_summary(const model::Model& m, const theme::Palette& p, Cx& cx) {
  const auto figures = board::panel_figures(kept, model_changes, shown_yard().model && &m == &*shown_yard().model, m);
  const auto& [working, waiting, held, working_words, working_tip, waits_tip] = *figures;
  if (working == 0 && waiting == 0 && held == 0) return std::nullopt;
  std::vector<kit::Node> parts;
  if (working != 0) {
    kit::Node part = kit::text(working_words).with_id("panel working").text_color(ink(p.text));
    if (working_tip) board::add_tip(part, *working_tip);
    parts.push_back(std::move(part));
  }
  if (waiting != 0) {
    kit::Node part = kit::text(std::to_string(waiting) + " waiting on you").with_id("panel waits").weight(600)
                         .text_color(ink(p.accent_text)).cursor(kit::Cursor::Pointer)
                         .on_click(board::on_click_do(cx, [](Cabwright& c, kit::Window&, Cx& cx) {
                           c.set_mode(model::Mode::Decisions, cx);
                         }));
    board::add_tip(part, waits_tip);
    parts.push_back(std::move(part));
  }
  if (held != 0) parts.push_back(kit::text(std::to_string(held) + " held").text_color(ink(p.muted)));
  kit::Node line = kit::div().with_id("panel summary").flex_row().flex_wrap().items_center().gap(kit::rems(0.25))
                       .text_size(kit::rems(0.75)).line_height(kit::rems(1));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) line.child(kit::text("·").text_color(ink(p.muted)));
    line.child(std::move(parts[i]));
  }
  return line;
}

namespace {

// The card of the beads on no line.
kit::Node no_line_card(Cabwright& w, const std::vector<api::FlowBead>& beads, const std::optional<std::string>& font,
                       const theme::Palette& p, Cabwright::Cx& cx) {
  kit::Node card = panel::panel_card(p).min_h(kit::rems(4));
  card.child(w.panel_name("No line", "no depot", false, 0, model::Selected::NoLine{}, "panel noline name", p, cx));
  kit::Node codes = kit::div().flex_col().pr(kit::rems(0.5)).pb(kit::rems(0.375)).pl(kit::rems(0.5));
  for (const api::FlowBead& b : beads) codes.child(w.panel_headcode(b, font, p, cx));
  card.child(kit::div().flex_col().w_full().min_w(kit::px(0)).rounded(6).bg(ink(p.background))
                 .child(kit::text("travelling").text_size(kit::rems(0.75)).line_height(kit::rems(1))
                            .text_color(ink(p.text)).pt(kit::rems(0.25)).pr(kit::rems(0.5)).pl(kit::rems(0.5)))
                 .child(panel::panel_track_line(false, true, p))
                 .child(std::move(codes)));
  return card;
}

// One item of the Panel's list.
kit::Node panel_item(Cabwright& w, const model::Model& m, const list::PanelItems& items, std::size_t i, bool open,
                     const std::optional<std::string>& font, const theme::Palette& p, Cabwright::Cx& cx) {
  const auto& depots = m.flows.depots;
  switch (const auto [kind, at] = items.at(i); kind) {
    case list::PanelItems::Kind::Depot: return w.panel_depot(depots[at], items.columns, font, p, cx);
    case list::PanelItems::Kind::NoLine: return no_line_card(w, m.flows.unassigned, font, p, cx);
    case list::PanelItems::Kind::Quiet: {
      std::vector<const api::FlowDepot*> quiet;
      for (std::size_t k : items.quiet) quiet.push_back(&depots[k]);
      return w.panel_quiet(quiet, open, 0, std::nullopt, p, cx);
    }
    case list::PanelItems::Kind::Nothing: break;
  }
  return kit::text(m.no_flows ? std::string(NOT_OFFERED) : std::string("None in transit.")).text_color(ink(p.muted));
}

}  // namespace

kit::Node Cabwright::panel_body(const model::Model& m, const theme::Palette& p, Cx& cx) {
  // Only the cards in view are built: a large yard runs to hundreds of depots. Which depot
  // each item shows is worked out once per change; the builders run while this frame is
  // laid out, when the model they read still stands.
  auto work = [&] { return list::PanelItems(m); };
  const auto items = list::kept_if(shown_yard().model && &m == &*shown_yard().model, list::kept(kept).panel_items,
                                   model_changes, 0, work);
  const bool open = m.show_quiet;
  const std::size_t first_quiet = items->first_quiet(open);
  return kit::list(view.board_scroll, items->count(open),
                   [this, &m, items, open, first_quiet, font = sel::mono(), pal = p, c = cx](std::size_t i) mutable {
                     kit::Node item = panel_item(*this, m, *items, i, open, font, pal, c);
                     // The cards stand apart as the gap of a column would set them; the quiet
                     // depots shown under their fold stand further apart, as they did within it.
                     if (i > 0) item.mt(kit::rems(i >= first_quiet ? 0.75f : 0.5f));
                     return item;
                   })
      .with_id("panel")
      .flex_1()
      .min_w(kit::px(0))
      .min_h(kit::px(0))
      .pt(kit::rems(0.5))
      .pr(kit::rems(0.75))
      .pb(kit::rems(0.75))
      .pl(kit::rems(0.75));
}

// The fold's line; the quiet depots it shows are items of the Panel's list.
kit::Node Cabwright::panel_quiet(const std::vector<const api::FlowDepot*>& quiet, bool shown, std::size_t,
                                 const std::optional<std::string>&, const theme::Palette& p, Cx& cx) {
  std::vector<std::string> names;
  for (const api::FlowDepot* d : quiet) names.push_back(model::plain(d->name));
  return kit::div().flex_col().flex_none().child(
      kit::div().with_id("panel quiet").flex_row().items_center().p(kit::rems(0.5)).rounded(6)
          .cursor(kit::Cursor::Pointer).hover([bg = ink(p.hover)](kit::Style& s) { s.background = bg; })
          .on_click(board::on_click_do(cx, [](Cabwright& c, kit::Window&, Cx& cx) { c.toggle_quiet(cx); }))
          .child(kit::text(std::string(shown ? "▾" : "▸") + " Quiet · " + model::join(names, ", ") +
                           " · nothing in transit")
                     .flex_1().min_w(kit::px(0)).truncate().text_size(kit::rems(0.75))
                     .line_height(kit::rems(1)).text_color(ink(p.muted))));
}

}  // namespace window

// The board's two views and the Panel: the view switch and the quiet-lines fold (both flags
// of the yard's model), the Panel's summary line and its body of depots.
#include <cctype>
#include <functional>
#include <memory>

#include "model/text.h"
#include "model/timetable.h"
#include "select/mono.h"
#include "window/board/clicks.h"
#include "window/board/paint.h"
#include "window/board/waits.h"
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

// Active in the Panel: something in transit, or an error to show.
bool shown_active(const api::FlowDepot& d) { return d.travelling != 0 || !d.error.empty(); }

}  // namespace

void Cabwright::set_departures(bool value, Cx& cx) {
  // The two views share the scroll handle: the heights one list measured are not the other's.
  if (model && model->departures != value) board_scroll.reset(0);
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

std::optional<kit::Node> Cabwright::panel_summary(const model::Model& m, const theme::Palette& p, Cx& cx) {
  const std::uint64_t working = m.working_count();
  const std::uint64_t waiting = m.waiting_on_you().size();
  const std::uint64_t held = m.held_count();
  if (working == 0 && waiting == 0 && held == 0) return std::nullopt;
  std::vector<kit::Node> parts;
  if (working != 0) {
    const model::WorkingSplit split = m.working_split();
    kit::Node part = kit::text(model::plain(words::working_words(working, split.kinds))).with_id("panel working")
                         .text_color(ink(p.text));
    if (auto tip = words::working_tip(split.groups)) board::add_tip(part, model::plain(*tip));
    parts.push_back(std::move(part));
  }
  if (waiting != 0) {
    kit::Node part = kit::text(std::to_string(waiting) + " waiting on you").with_id("panel waits").weight(600)
                         .text_color(ink(p.accent_text)).cursor(kit::Cursor::Pointer)
                         .on_click(board::on_click_do(cx, [](Cabwright& c, kit::Window&, Cx& cx) {
                           c.set_mode(model::Mode::Decisions, cx);
                         }));
    board::add_tip(part, board::waits_tip(board::waits_split(m)));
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

}  // namespace

kit::Node Cabwright::panel_body(const model::Model& m, const theme::Palette& p, Cx& cx) {
  // Only the cards in view are built: a large yard runs to hundreds of depots. The builders
  // run while this frame is laid out, when the model they read still stands.
  using Item = std::function<kit::Node()>;
  auto items = std::make_shared<std::vector<Item>>();
  const std::size_t columns = panel::panel_columns(m.flows.depots);
  const std::optional<std::string> font = sel::mono();
  const theme::Palette pal = p;
  std::vector<const api::FlowDepot*> quiet;
  for (const api::FlowDepot& d : m.flows.depots) {
    if (!shown_active(d)) {
      quiet.push_back(&d);
      continue;
    }
    items->push_back([this, &d, columns, font, pal, cx]() mutable { return panel_depot(d, columns, font, pal, cx); });
  }
  if (!m.flows.unassigned.empty()) {
    items->push_back([this, &m, font, pal, cx]() mutable {
      return no_line_card(*this, m.flows.unassigned, font, pal, cx);
    });
  }
  if (!quiet.empty()) {
    items->push_back([this, quiet, shown = m.show_quiet, pal, cx]() mutable {
      return panel_quiet(quiet, shown, 0, std::nullopt, pal, cx);
    });
    if (m.show_quiet) {
      for (const api::FlowDepot* d : quiet) {
        items->push_back([this, d, columns, font, pal, cx]() mutable {
          return panel_depot(*d, columns, font, pal, cx);
        });
      }
    }
  }
  if (items->empty()) {
    items->push_back([text = m.no_flows ? std::string(NOT_OFFERED) : std::string("None in transit."), pal] {
      return kit::text(text).text_color(ink(pal.muted));
    });
  }
  // The cards stand apart as the gap of a column would set them; the quiet depots shown
  // under their fold stand further apart, as they did within it.
  const std::size_t first_quiet = items->size() - (m.show_quiet ? quiet.size() : 0);
  return kit::list(board_scroll, items->size(),
                   [items, first_quiet](std::size_t i) {
                     kit::Node item = (*items)[i]();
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

// The decisions column: the waiting asks by topic and bead, the decided history with its
// filter, chips, days and folds, and the yard's own rows. Drawn anew from the model on every
// frame; each click selects a row or changes one view flag in one change cycle.
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "input/view.h"
#include "kit/window.h"
#include "model/text.h"
#include "window/ask/words.h"
#include "window/asks/pieces.h"
#include "window/list/kept.h"
#include "window/ui/ui.h"
#include "window/words/words.h"

namespace window {

namespace {

using namespace ask;
using S = model::Selected;

// The frame of a clickable row of the list.
kit::Node row_frame(std::string id, bool selectable, bool selected, const theme::Palette& p) {
  kit::Node r = kit::div().with_id(std::move(id)).rounded(CORNER).mx(kit::rems(0.25f)).padding_y(kit::rems(0.375f))
                    .padding_x(kit::rems(0.5f)).border(1).border_color(kit::Color{0, 0, 0, 0})
                    .cursor(kit::Cursor::Pointer);
  if (selectable && selected) {
    r.bg(ink(p.selected));
  } else {
    r.hover([c = ink(p.rule)](kit::Style& s) { s.background = c; });
  }
  return r;
}

kit::Node day_head(std::string text, const theme::Palette& p) {
  return kit::div().pl(kit::rems(0.75f)).pt(kit::rems(0.25f))
      .child(muted(std::move(text), p, EXTRA_SMALL).weight(600));
}

// The second line of a decided row or a fold: the outcome or mark, then "· {}".
kit::Node outcome_line(std::string outcome, const std::string& after, const theme::Palette& p) {
  return kit::div().flex_row().items_baseline().gap(kit::px(4)).min_w(kit::px(0))
      .child(kit::text(std::move(outcome)).text_size(kit::rems(EXTRA_SMALL)).truncate().max_w(kit::percent(60))
                 .flex_none())
      .child(muted("· " + after, p, EXTRA_SMALL).truncate().shrink());
}

kit::Node own_row(std::string id, std::string label, std::string words, bool selected, S value,
                  const theme::Palette& p, const kit::Weak<Cabwright>& weak) {
  return row_frame(std::move(id), true, selected, p).flex_col()
      .on_click(clicks(weak, [value = std::move(value)](Cabwright& w, Cx& c) { w.select(value, c); }))
      .child(kit::text(std::move(label)).truncate())
      .child(kit::text(std::move(words)).text_color(ink(p.muted)).truncate());
}

bool is_selected(const model::Model& m, const S& row) { return m.selected && *m.selected == row; }

std::string chip_word(model::DecidedChip chip) {
  return chip ? std::string(model::class_word(*chip)) : std::string("all");
}

// A group heads its rows when it holds two asks or more.
bool headed(const model::TopicGroup& g) {
  std::size_t asks = 0;
  for (const auto& r : g.rows) asks += r.asks.empty() ? 1 : r.asks.size();
  return asks >= 2;
}

// The waiting asks by topic, worked out once per change of the model and second of the
// clock, and kept between frames.
std::shared_ptr<const std::vector<model::TopicGroup>> decision_groups(Cabwright& w, const model::Model& m) {
  const bool shown = w.shown_yard().model && &m == &*w.shown_yard().model;
  return list::kept_if(shown, list::kept(w.kept).decisions, w.model_changes, list::second_of(w.now(), w.zone()),
                       [&] { return m.decision_groups(w.now()); });
}

}  // namespace

std::size_t ask::filter_item(const model::Model& m, model::Time now) {
  std::size_t n = 1;
  for (const auto& g : m.decision_groups(now)) n += (headed(g) ? 1 : 0) + g.rows.size();
  return n + 1;
}

kit::Node Cabwright::list_decisions(const model::Model& m, const theme::Palette& p, float band, Cx& cx) {
  // The rows are built only when they come into view: a yard's history runs to thousands of
  // rows, and every one laid out on every frame would cost a frame its time. The builders
  // run while this frame is laid out, when the model and the window they read still stand.
  // The decided rows are worked out once per change of the model and kept.
  using Item = std::function<kit::Node()>;
  auto head = std::make_shared<std::vector<Item>>();
  auto tail = std::make_shared<std::vector<Item>>();
  std::shared_ptr<const list::DecidedRows> decided;
  const kit::Weak<Cabwright> weak = cx.weak();
  const theme::Palette pal = p;
  // The item of the selected row, which a move by the keys brings into view.
  std::optional<std::size_t> chosen, chosen_tail;
  head->push_back([pal, n = m.decisions_count()] {
    return section_head("Decisions", words::plural(n, "none waiting", "waiting", "waiting"), pal);
  });
  const auto groups = decision_groups(*this, m);
  for (const auto& g : *groups) {
    if (headed(g)) head->push_back([pal, groups, topic = &g.topic] { return day_head(*topic, pal); });
    for (const auto& r : g.rows) {
      if (r.selected) chosen = head->size();
      head->push_back([this, pal, weak, groups, row = &r] { return decision_row(*row, pal, weak); });
    }
  }
  if (!m.decided.empty()) {
    head->push_back([pal, weak, open = m.show_decided, n = m.decided.size()] {
      return kit::div().with_id("decided").flex_row().items_center().justify_between().gap(kit::rems(0.5f))
          .rounded(CORNER).mx(kit::rems(0.25f)).padding_y(kit::rems(0.25f)).padding_x(kit::rems(0.5f))
          .cursor(kit::Cursor::Pointer).hover([c = ink(pal.hover)](kit::Style& s) { s.background = c; })
          .on_click(clicks(weak, [](Cabwright& w, Cx& c) { w.toggle_decided(c); }))
          .child(muted(std::string(open ? "▾" : "▸") + " Decided", pal))
          .child(muted(words::plural(n, "", "decided", "decided"), pal));
    });
    if (m.show_decided) {
      // The filter's line is drawn in the window that draws the column.
      if (kit::Window* window = cx.app().window(window_handle)) {
        head->push_back([this, pal, window] { return decided_filter_field(pal, *window); });
      }
      head->push_back([this, pal, weak, &m] { return decided_chips(m, pal, weak); });
      decided = decided_rows(m);
      if (decided->items.empty()) {
        head->push_back([pal] {
          return kit::div().pl(kit::rems(0.75f)).child(muted("Nothing decided matches.", pal));
        });
      }
    }
  }
  if (m.is_operator()) {
    auto add_tail = [&](bool selected, Item f) {
      if (selected) chosen_tail = tail->size();
      tail->push_back(std::move(f));
    };
    add_tail(is_selected(m, S::Grants{}), [this, pal, weak, &m] { return grants_row(m, pal, weak); });
    add_tail(is_selected(m, S::Teammates{}), [this, pal, weak, &m] { return teammates_row(m, pal, weak); });
    if (m.pair_offered()) {
      add_tail(is_selected(m, S::Pairing{}), [this, pal, weak, &m] { return pairing_row(m, pal, weak); });
    }
  }
  const std::size_t middle = decided ? decided->items.size() : 0;
  const std::size_t count = head->size() + middle + tail->size();
  if (view.reveal_selected) {
    const auto* d = m.selected ? m.selected->as<S::Decided>() : nullptr;
    for (std::size_t k = 0; d != nullptr && !chosen && k < middle; ++k) {
      const auto* r = std::get_if<list::DecidedRows::Row>(&decided->items[k]);
      const api::DecidedAsk* a = r != nullptr ? decided->list.asks[r->at] : nullptr;
      if (a != nullptr && a->bead == d->bead && a->ask == d->ask) chosen = head->size() + k;
    }
    if (!chosen && chosen_tail) chosen = head->size() + middle + *chosen_tail;
    if (chosen) {
      view.reveal_selected = false;
      view.list_scroll.reveal_item(*chosen);
    }
  }
  // A row's words are made as it comes into view.
  auto decided_item = [this, pal, weak, &m](const list::DecidedRows& rows, const list::DecidedRows::Item& item) {
    using R = list::DecidedRows;
    if (const auto* h = std::get_if<R::Head>(&item)) return day_head(rows.list.days[h->day].day, pal);
    if (const auto* r = std::get_if<R::Row>(&item)) return decided_row(m.decided_row(*rows.list.asks[r->at], zone()), pal, weak);
    const auto& f = std::get<R::Fold>(item);
    const model::DecidedEntry e = model::decided_entry(m, rows.list.asks, rows.list.days[f.day].runs[f.run], zone());
    return decided_fold(*e.as<model::DecidedEntry::Fold>(), pal, weak);
  };
  kit::Node rows = kit::list(view.list_scroll, count,
                             [head, tail, decided, middle, decided_item](std::size_t i) {
                               if (i < head->size()) return (*head)[i]();
                               i -= head->size();
                               if (i < middle) return decided_item(*decided, decided->items[i]);
                               return (*tail)[i - middle]();
                             })
                       .with_id("rows").grow().shrink().min_h(kit::px(0)).padding_y(kit::rems(0.25f));
  return column(std::move(rows), p, band, cx);
}

std::shared_ptr<const list::DecidedRows> Cabwright::decided_rows(const model::Model& m) {
  const bool shown = shown_yard().model && &m == &*shown_yard().model;
  list::Kept& k = list::kept(kept);
  const list::Day day = list::day_of(now(), zone());
  auto work = [&] {
    auto index = list::kept_if(shown, k.decided_index, model_changes, day, [&] { return model::decided_index(m, zone()); });
    return list::DecidedRows(model::decided_list(m, *index, now(), zone()));
  };
  return list::kept_if(shown, k.decided, model_changes, std::pair{day, m.decided_filter}, work);
}

kit::Node Cabwright::decision_row(const model::DecisionRow& row, const theme::Palette& p,
                                  const kit::Weak<Cabwright>& weak) {
  kit::Node left = kit::div().flex_col().grow().shrink().min_w(kit::px(0)).overflow_hidden();
  left.child(kit::text(model::plain(row.title)));
  for (const auto& a : row.asks) {
    left.child(kit::text(model::plain(a.question)).truncate());
    left.child(muted(model::plain(a.meta), p, EXTRA_SMALL).truncate());
  }
  if (!row.meta.empty()) left.child(muted(model::plain(row.meta), p, EXTRA_SMALL).truncate());
  return row_frame(element_id("decision", row.bead), true, row.selected, p).flex_row().items_center()
      .justify_between().gap(kit::px(8))
      .on_click(clicks(weak, [bead = row.bead](Cabwright& w, Cx& c) { w.select(S::Decision{bead}, c); }))
      .child(std::move(left))
      .child(muted(model::plain(row.short_id), p, EXTRA_SMALL).flex_none());
}

kit::Node Cabwright::decided_row(const model::DecidedRow& row, const theme::Palette& p,
                                 const kit::Weak<Cabwright>& weak) {
  kit::Node left = kit::div().flex_col().grow().shrink().min_w(kit::px(0))
                       .child(kit::text(model::plain(row.line)).truncate())
                       .child(outcome_line(model::plain(row.outcome), model::plain(row.meta), p));
  return row_frame(element_id("decided", row.bead, row.ask), true, row.selected, p).flex_row().items_center()
      .justify_between().gap(kit::px(8))
      .on_click(clicks(weak, [bead = row.bead, ask = row.ask](Cabwright& w, Cx& c) {
        w.select(S::Decided{bead, ask}, c);
      }))
      .child(std::move(left))
      .child(muted(model::plain(row.short_name), p, EXTRA_SMALL).flex_none());
}

kit::Node Cabwright::decided_fold(const model::DecidedEntry::Fold& fold, const theme::Palette& p,
                                  const kit::Weak<Cabwright>& weak) {
  kit::Node left = kit::div().flex_col().grow().shrink().min_w(kit::px(0))
                       .child(kit::text(model::plain(fold.line)).truncate())
                       .child(outcome_line(model::plain(fold.mark), model::plain(fold.asker), p));
  const std::string count = "×" + std::to_string(fold.rows.size()) + " " + (fold.open ? "▾" : "▸");
  return row_frame(element_id("decided fold", fold.bead, fold.ask), false, false, p).flex_row().items_center()
      .justify_between().gap(kit::px(8))
      .on_click(clicks(weak, [bead = fold.bead, ask = fold.ask](Cabwright& w, Cx& c) {
        w.change(c, [&](model::Model& m) {
          m.toggle_decided_fold(bead, ask);
          return model::Effects{};
        });
      }))
      .child(std::move(left))
      .child(muted(count, p, EXTRA_SMALL).flex_none());
}

kit::Node Cabwright::grants_row(const model::Model& m, const theme::Palette& p, const kit::Weak<Cabwright>& weak) {
  std::string words;
  if (m.no_grants) {
    words = "yard too old";
  } else if (m.grants_unread) {
    words = "read on the yard's machine";
  } else {
    std::uint64_t calls = 0;
    for (const auto& g : m.grants) calls += g.calls.size();
    words = words::plural(calls, "none granted", "call granted", "calls granted");
  }
  return own_row("row grants", "Grants", std::move(words), is_selected(m, S::Grants{}), S::Grants{}, p, weak);
}

kit::Node Cabwright::teammates_row(const model::Model& m, const theme::Palette& p, const kit::Weak<Cabwright>& weak) {
  std::string words = m.no_teammates ? "yard too old" : words::plural(m.teammates.size(), "no teammates yet", "teammate",
                                                               "teammates");
  return own_row("row teammates", "Teammates", std::move(words), is_selected(m, S::Teammates{}), S::Teammates{}, p,
                 weak);
}

kit::Node Cabwright::pairing_row(const model::Model& m, const theme::Palette& p, const kit::Weak<Cabwright>& weak) {
  std::string words = m.no_pairing ? "yard too old"
                      : m.pairing  ? "open for " + model::plain(m.pairing->device)
                                   : "no pairing open";
  return own_row("row pairing", "Pair a phone", std::move(words), is_selected(m, S::Pairing{}), S::Pairing{}, p,
                 weak);
}

kit::Node Cabwright::decided_filter_field(const theme::Palette& p, kit::Window& window) {
  kit::Node box = kit::div().with_id("decided filter").mt(kit::rems(0.25f)).mx(kit::rems(0.25f)).rounded(CORNER)
                      .border(1).border_color(ink(p.rule)).bg(ink(p.surface)).padding_x(kit::rems(0.5f))
                      .padding_y(kit::rems(0.25f));
  focus_on_press(box, decisions.decided_filter);
  // The line fills the field: laid out at the same width whatever is typed, its caret is
  // placed in the frame of the keystroke, with no second frame to follow the text's width.
  return std::move(box).child(input::view(decisions.decided_filter, window, {.id = "decided filter line"}).grow().min_w(kit::px(0)));
}

kit::Node Cabwright::decided_chips(const model::Model& m, const theme::Palette& p, const kit::Weak<Cabwright>& weak) {
  kit::Node row = kit::div().flex_row().flex_wrap().gap(kit::rems(0.25f)).mx(kit::rems(0.25f))
                      .mt(kit::rems(0.25f));
  // Counted in the same pass that finds the shown rows.
  const auto rows = decided_rows(m);
  for (const auto& [chip, count] : rows->list.chips) {
    const bool active = chip == m.decided_chip;
    std::string label = chip ? std::string(model::chip_label(*chip)) : std::string("All");
    kit::Node c = kit::div().with_id("decided chip " + chip_word(chip)).padding_x(kit::rems(0.5f)).rounded_full()
                      .border(1).cursor(kit::Cursor::Pointer).flex_none()
                      .on_click(clicks(weak, [chip = chip](Cabwright& w, Cx& wcx) { w.choose_chip(chip, wcx); }))
                      .child(kit::text(label + " " + std::to_string(count)).text_size(kit::rems(EXTRA_SMALL)));
    if (active) {
      c.bg(ink(p.accent)).border_color(ink(p.accent)).text_color(ink(p.on_accent));
    } else {
      c.border_color(ink(p.rule)).text_color(ink(p.muted))
          .hover([h = ink(p.hover)](kit::Style& s) { s.background = h; });
    }
    row.child(std::move(c));
  }
  return row;
}

}  // namespace window

// The list pane: the shown yard's rows in its mode, framed in the column that also carries
// the yard program's status rows. A click selects a row; the pane changes nothing itself.
#include <string>
#include <utility>
#include <vector>

#include "kit/window.h"
#include "model/text.h"
#include "window/cabwright.h"
#include "window/list/heads.h"
#include "window/list/kept.h"
#include "window/ui/ui.h"
#include "window/words/words.h"

namespace window {

namespace {

using S = model::Selected;

theme::Color lamp_colour(model::Tone tone, const theme::Palette& p) {
  switch (tone) {
    case model::Tone::Working: return p.good;
    case model::Tone::Idle:
    case model::Tone::NotRunning: return p.muted;
    case model::Tone::Blocked: return p.accent;
    default: return p.alarm;
  }
}

// The element id of a row. The yard's own row is "row yard"; a row whose name would give
// the same id as its list's fixed row takes the kind of row after it, so that the two keep
// their own pointer state and click.
std::string row_id(const model::Row& r, const S& of) {
  if (of.is<S::Yard>()) return "row yard";
  if (of.is<S::Conversation>() && r.name == "yard") return "row yard party";
  if (of.is<S::Line>() && (r.name == "arrivals" || r.name == "No line")) return "row " + r.name + " line";
  return "row " + r.name;
}

kit::Node title_line(const model::Row& r, const theme::Palette& p) {
  kit::Node line = kit::div().flex_row().items_center().gap(kit::px(8)).min_w(kit::px(0));
  if (r.tone) line.child(kit::div().size(kit::px(8)).flex_none().rounded_full().bg(lamp_colour(*r.tone, p)));
  // The name as the yard gave it is the row's key; what is drawn of it is filtered.
  const auto at = r.name.find('@');
  const std::string title = model::plain(r.name.substr(0, at));
  line.child(kit::text(title).truncate().shrink().weight(r.unread > 0 ? 600 : 400));
  if (at != std::string::npos) {
    line.child(kit::text("@" + model::plain(r.name.substr(at + 1))).truncate().shrink().text_color(p.violet));
  }
  return line;
}

kit::Node unread_mark(const model::Row& r, bool yard, const theme::Palette& p) {
  if (yard) {
    return kit::div().min_w(kit::px(16)).h(kit::px(16)).padding_x(kit::px(7)).flex_none().rounded_full()
        .bg(p.muted.with_alpha(0.25f)).items_center().justify_center()
        .child(kit::text(std::to_string(r.unread)).text_size(kit::rems(0.75f)).weight(600).text_color(p.text));
  }
  return kit::text(words::plural(r.unread, "none unread", "unread", "unread")).flex_none().text_size(kit::rems(0.875f))
      .text_color(p.accent_text);
}

// A row of a scrolled list; the selected one is brought into view after the keys moved to it.
void add_row(Cabwright& w, kit::Node& rows, kit::Node item, bool selected) {
  if (selected && std::exchange(w.view.reveal_selected, false)) w.view.list_scroll.reveal_item(rows.children.size());
  rows.child(std::move(item));
}

}  // namespace

kit::Node Cabwright::row(const model::Row& r, const model::Selected& of, const theme::Palette& p, Cx& cx) {
  kit::Node lines = kit::div().flex_col().grow().shrink().min_w(kit::px(0));
  lines.child(title_line(r, p));
  kit::Node sub = kit::text(model::plain(r.word)).truncate().text_size(kit::rems(0.75f)).text_color(p.muted);
  if (r.tone) sub.ml(kit::px(16));
  lines.child(std::move(sub));
  kit::Node item = kit::div().with_id(row_id(r, of)).flex_row().items_center().gap(kit::rems(0.5f))
                       .rounded(6).mx(kit::rems(0.25f)).padding_y(kit::rems(0.375f)).padding_x(kit::rems(0.5f))
                       .border(1).border_color(theme::Color{}).cursor(kit::Cursor::Pointer);
  item.child(std::move(lines));
  if (r.unread > 0) item.child(unread_mark(r, of.is<S::Yard>(), p));
  if (r.selected) {
    item.bg(p.selected);
  } else {
    item.hover([c = p.rule](kit::Style& s) { s.background = c; });
  }
  item.on_click([weak = cx.weak(), of](const kit::ClickEvent&, kit::Window&, kit::App&) {
    (void)weak.update([&](Cabwright& w, Cx& cx) { w.select(of, cx); });
  });
  return item;
}

kit::Node Cabwright::list(const model::Model* shown, const theme::Palette& p, float band_height, kit::Window&,
                          Cx& cx) {
  // Before the first read there are no rows: the column stands empty.
  if (shown == nullptr) return column(kit::div().with_id("rows").grow(), p, band_height, cx);
  const model::Model& m = *shown;
  const model::Mode mode = settings.mode_of(yard_name);
  if (mode == model::Mode::Decisions) return list_decisions(m, p, band_height, cx);
  if (mode == model::Mode::Timetable) return column(list_timetable(m, p, cx), p, band_height, cx);
  kit::Node rows = kit::div().with_id("rows").flex_col().grow().shrink().min_h(kit::px(0)).overflow_y_scroll()
                       .track_scroll(view.list_scroll).padding_y(kit::rems(0.25f));
  // Each row walks the yard's letters for its unread count: worked out once per change.
  const auto chat =
      list::kept_if(shown_yard().model && &m == &*shown_yard().model, list::kept(kept).chat, model_changes, 0, [&] {
        return list::ChatRows{m.crew_rows(), m.linked_rows(), m.people_rows(), m.yard_row()};
      });
  const std::pair<const char*, const std::vector<model::Row>*> groups[] = {
      {"This yard's crew", &chat->crew}, {"Linked yards", &chat->linked}, {"People", &chat->people}};
  bool any = false;
  for (const auto& [title, group] : groups) {
    if (group->empty()) continue;
    any = true;
    rows.child(ask::group_head(title));
    for (const auto& r : *group) add_row(*this, rows, row(r, S::Conversation{r.name}, p, cx), r.selected);
  }
  if (!any) {
    rows.child(kit::text("This yard has no crew yet, and no linked yard exposes anyone to it.")
                   .text_size(kit::rems(0.875f)).text_color(p.muted).p(kit::rems(0.75f)));
  }
  rows.child(ask::group_head("Yard"));
  add_row(*this, rows, row(chat->yard, S::Yard{}, p, cx), chat->yard.selected);
  return column(std::move(rows), p, band_height, cx);
}

namespace {

// The fold of the lines with nothing in transit.
kit::Node quiet_fold(std::size_t lines, bool open, const theme::Palette& p, const kit::Weak<Cabwright>& weak) {
  return kit::div().with_id("quiet").rounded(6).mx(kit::rems(0.25f)).padding_y(kit::rems(0.25f))
      .padding_x(kit::rems(0.5f)).cursor(kit::Cursor::Pointer)
      .hover([c = p.hover](kit::Style& s) { s.background = c; })
      .on_click([weak](const kit::ClickEvent&, kit::Window&, kit::App&) {
        (void)weak.update([](Cabwright& w, Cabwright::Cx& cx) { w.toggle_quiet(cx); });
      })
      .child(kit::text(std::string(open ? "▾" : "▸") + " Quiet · " + std::to_string(lines))
                 .text_size(kit::rems(0.875f)).text_color(p.muted));
}

}  // namespace

kit::Node Cabwright::list_timetable(const model::Model& m, const theme::Palette& p, Cx& cx) {
  // Only the rows in view are built: a large yard runs to hundreds of lines. The rows are
  // worked out once per change of the shown model.
  auto work = [&] { return list::TimetableRows(m); };
  const auto rows = list::kept_if(shown_yard().model && &m == &*shown_yard().model, list::kept(kept).timetable,
                                  model_changes, 0, work);
  const std::size_t count = rows->count(m.show_quiet);
  if (view.reveal_selected) {
    if (auto at = rows->selected(m.show_quiet)) {
      view.reveal_selected = false;
      view.list_scroll.reveal_item(*at);
    }
  }
  const theme::Palette pal = p;
  const bool open = m.show_quiet;
  return kit::list(view.list_scroll, count,
                   [this, rows, pal, open, c = cx](std::size_t i) mutable -> kit::Node {
                     using Kind = list::TimetableRows::Kind;
                     const auto [kind, r] = rows->at(i);
                     switch (kind) {
                       case Kind::Head: return ask::section_head("Timetable", r->word, pal);
                       case Kind::Arrivals: return row(*r, S::Arrivals{}, pal, c);
                       case Kind::Line: return row(*r, S::Line{r->name}, pal, c);
                       case Kind::NoLine: return row(*r, S::NoLine{}, pal, c);
                       case Kind::Quiet: break;
                     }
                     return quiet_fold(rows->quiet.size(), open, pal, c.weak());
                   })
      .with_id("rows")
      .grow()
      .shrink()
      .min_h(kit::px(0))
      .padding_y(kit::rems(0.25f));
}


kit::Node Cabwright::column(kit::Node list_element, const theme::Palette& p, float band_height, Cx& cx) {
  // The list is built: a row the keys reached that it does not hold is not looked for later.
  view.reveal_selected = false;
  std::vector<kit::Node> status = switch_rows(p, cx);
  kit::Node col = kit::div().with_id("list").flex_col().w(kit::rems(16.875f)).max_w(kit::percent(48)).h_full()
                      .flex_none().bg(p.surface).border_r(1).border_color(p.rule);
  if (band_height > 0) {
    kit::Node top = ui::band(p, band_height).flex_row().items_center().pl(kit::px(20)).pr(kit::rems(0.75f));
    top.children_from(std::move(status));
    col.child(std::move(top));
  } else if (!status.empty()) {
    kit::Node top = kit::div().flex_col().flex_none().padding_y(kit::rems(0.625f)).padding_x(kit::rems(0.75f))
                        .border_b(1).border_color(p.rule);
    top.children_from(std::move(status));
    col.child(std::move(top));
  }
  col.child(std::move(list_element));
  return col;
}

}  // namespace window

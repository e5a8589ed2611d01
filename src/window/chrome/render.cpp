// A plain drawing of the window: the yard's name and its trouble or notice, the rows of
// its mode in the list column and the thread of the selected row in the talk pane. It
// keeps the talk pane's reading place across frames, which the full drawing keeps too.
#include <algorithm>

#include "kit/window.h"
#include "theme/palette.h"
#include "model/words.h"
#include "window/cabwright.h"
#include "window/state/counts.h"

namespace window {

namespace {

// The one crossing from the palette's colours to the kit's.
kit::Color ink(theme::Color c) { return kit::Color{c.r, c.g, c.b, c.a}; }

const theme::Palette& palette_of(kit::Window& window, kit::App& app) {
  const theme::Look* look = app.global<theme::Look>();
  const auto appearance =
      window.appearance() == kit::Appearance::Dark ? theme::Appearance::Dark : theme::Appearance::Light;
  return theme::Palette::of(look ? *look : theme::Look::Auto, appearance);
}

kit::Node header(const Cabwright& w, const theme::Palette& p) {
  kit::Node row = kit::div().with_id("yard head").flex_row().items_center().gap(kit::px(12)).padding_x(kit::px(16))
                      .padding_y(kit::px(10)).border_b(1).border_color(ink(p.rule));
  row.child(kit::text(w.yard_name.empty() ? "cabwright" : w.yard_name).with_id("yard name").weight(600).flex_none());
  std::string line;
  bool alarm = false;
  if (w.trouble) {
    line = *w.trouble;
    alarm = true;
  } else if (w.model && !w.model->notice.empty()) {
    line = w.model->notice;
  } else if (!w.model && w.notice_before_model) {
    line = *w.notice_before_model;
  }
  if (!line.empty()) {
    row.child(kit::text(line).with_id(alarm ? "yard trouble" : "yard notice").truncate().shrink()
                  .text_color(ink(alarm ? p.alarm : p.muted)));
  }
  // The other open yards: each one's status word while it cannot be followed, else what
  // waits in it.
  row.child(kit::div().grow());
  kit::Node others = kit::div().flex_row().gap(kit::px(12)).flex_none();
  for (const auto& [name, h] : w.held) {
    auto word = w.status_words.find(name);
    std::string said = word != w.status_words.end() ? word->second
                       : h.model                    ? state::Counts::of(*h.model).said()
                                                    : std::string();
    others.child(kit::text(said.empty() ? name : name + " · " + said).with_id("held " + name)
                     .text_color(ink(word != w.status_words.end() ? p.alarm : p.muted)));
  }
  row.child(std::move(others));
  return row;
}

kit::Node list_column(const Cabwright& w, const theme::Palette& p) {
  kit::Node column = kit::div().with_id("list").flex_col().w(kit::px(240)).flex_none().overflow_y_scroll()
                         .track_scroll(w.list_scroll).bg(ink(p.surface)).padding_y(kit::px(6));
  if (!w.model) return column;
  for (const auto& r : w.model->rows()) {
    kit::Node item = kit::div().with_id("row " + r.name).flex_row().gap(kit::px(8)).padding_x(kit::px(12))
                         .padding_y(kit::px(4));
    if (r.selected) item.bg(ink(p.selected));
    item.child(kit::text(r.name).truncate().grow());
    if (!r.word.empty()) item.child(kit::text(r.word).text_color(ink(p.muted)));
    if (r.unread > 0) item.child(kit::text(std::to_string(r.unread)).text_color(ink(p.accent_text)));
    column.child(std::move(item));
  }
  return column;
}

kit::Node talk_pane(Cabwright& w, const theme::Palette& p) {
  kit::Node pane = kit::div().with_id("talk").flex_col().grow().overflow_y_scroll().track_scroll(w.talk_scroll)
                       .padding_x(kit::px(16)).padding_y(kit::px(8)).gap(kit::px(6));
  if (!w.model) return pane;
  for (const auto& e : w.model->entries(w.now(), w.zone())) {
    if (e.day) pane.child(kit::text(*e.day).text_color(ink(p.muted)).text_align(kit::TextAlign::Center));
    kit::Node entry = kit::div().with_id("entry " + std::to_string(e.seq)).flex_col();
    entry.child(kit::text(e.from + "  " + model::clock_time(e.at, w.zone())).text_color(ink(p.muted)));
    entry.child(kit::text(e.text));
    pane.child(std::move(entry));
  }
  if (w.below > 0) pane.child(kit::text("↓ " + std::to_string(w.below)).with_id("below").text_color(ink(p.accent_text)));
  return pane;
}

kit::Node words_line(const Cabwright& w, const theme::Palette& p) {
  const input::Line& line = w.words.read();
  return kit::div().with_id("words").padding_x(kit::px(16)).padding_y(kit::px(10)).border_t(1).border_color(ink(p.rule))
      .child(kit::text(line.shown()).text_color(ink(line.value().empty() ? p.muted : p.text)));
}

}  // namespace

kit::Node Cabwright::render(kit::Window& window, Cx& cx) {
  // The page-row mark says what the latest drawing showed.
  page_rows = false;
  // The reading place, before this frame is laid out.
  const kit::Size size{talk_scroll.viewport().w, talk_scroll.viewport().h};
  if (stick_bottom) {
    talk_size = size;
    talk_scroll.scroll_to_end();
    stick_bottom = false;
  } else if (!(size == talk_size) && at_bottom()) {
    talk_size = size;
    talk_scroll.scroll_to_end();
    stick_bottom = true;
    keep_stage = 2;
  }
  if (keep_stage == 0) {
    keep_stage = 1;
    window.request_redraw();
  } else if (keep_stage == 1) {
    kit::Point at = talk_scroll.offset();
    talk_scroll.set_offset({at.x, std::min(0.0f, at.y - correction)});
    keep_stage = 2;
  }
  if (!stick_bottom && at_bottom()) below = 0;
  if (pending_restore) {
    if (model && model->selected && *model->selected == pending_restore->first && board_scroll.item_count() > 0) {
      board_scroll.set_offset({0, -pending_restore->second});
      pending_restore.reset();
      restore_tried = false;
    } else {
      restore_tried = true;
      window.request_redraw();
    }
  }
  const theme::Palette& p = palette_of(window, cx.app());
  kit::Node body = kit::div().flex_row().grow().min_h(kit::px(0));
  body.child(list_column(*this, p));
  if (settings_open) {
    body.child(talk_settings(p, 0, cx));
  } else {
    body.child(talk_pane(*this, p));
  }
  return kit::div().with_id("cabwright").size_full().flex_col().bg(ink(p.background)).text_color(ink(p.text))
      .child(header(*this, p))
      .child(std::move(body))
      .child(words_line(*this, p));
}

}  // namespace window

// The thread's reading place, paging, the newest letter, copying and the conversation that
// is open.
#include <algorithm>

#include "kit/window.h"
#include "model/text.h"
#include "window/cabwright.h"
#include "window/list/kept.h"
#include "window/yards/said.h"

namespace window {

namespace {

using S = model::Selected;

// The rows whose central pane is the talk pane's list.
bool on_thread(const S& row) { return row.is<S::Conversation>() || row.is<S::Yard>(); }

}  // namespace

bool Cabwright::at_bottom() const { return view.talk_scroll.offset().y + view.talk_scroll.max_offset().y <= 1.0f; }

std::vector<state::Mark> Cabwright::talk_marks() {
  std::vector<state::Mark> marks;
  if (!shown_yard().model || !shown_yard().model->selected) return marks;
  if (shown_yard().model->selected->is<S::Conversation>()) {
    const talk::Thread& t = thread_rows();
    marks.reserve(t.rows.size());
    for (const auto& r : t.rows) {
      marks.emplace_back(r.kind == talk::Row::Top ? 0 : t.entries[r.entry].seq, static_cast<std::uint8_t>(r.kind));
    }
  } else if (shown_yard().model->selected->is<S::Yard>()) {
    const auto rows = yard_rows(*shown_yard().model);
    marks.reserve(rows->page.lines.size());
    for (const auto& line : rows->page.lines) marks.emplace_back(line.seq, line.notice ? 0 : 1);
  }
  return marks;
}

std::optional<state::Spot> Cabwright::talk_spot() {
  if (view.stick_bottom || at_bottom()) return std::nullopt;
  const auto first = view.talk_scroll.first_visible();
  const auto bounds = first ? view.talk_scroll.bounds_for_item(*first) : std::nullopt;
  if (!bounds) return std::nullopt;
  const std::vector<state::Mark> marks = talk_marks();
  // Laid out last for another list than this row's: its items say nothing of these.
  if (view.talk_scroll.item_count() != marks.size()) return std::nullopt;
  return state::spot_at(marks, *first, view.talk_scroll.viewport().y - bounds->y);
}

void Cabwright::want_place(const std::optional<model::Selected>& selected, const state::Place& place,
                           model::Mode mode) {
  view.pending_restore.reset();
  view.pending_spot.reset();
  view.restore_tried = false;
  view.list_scroll.set_offset({view.list_scroll.offset().x, -place.list[static_cast<std::size_t>(mode)]});
  const auto row = place.row(mode);
  if (!row || !selected || !(*row == *selected)) return;
  if (!on_thread(*row)) {
    view.pending_restore = std::pair{*row, place.central};
  } else {
    view.pending_spot = std::pair{*row, place.thread};
  }
}

void Cabwright::give_back_spot() {
  if (!view.pending_spot) return;
  if (!shown_yard().model || !shown_yard().model->selected ||
      !(*shown_yard().model->selected == view.pending_spot->first)) {
    view.pending_spot.reset();
    return;
  }
  const std::vector<state::Mark> marks = talk_marks();
  // The row's lines come with a read, whose change draws again.
  if (marks.empty()) return;
  // The letters down from the place are still being read back.
  if (shown_yard().model->read_back_to && !shown_yard().model->paging.empty()) return;
  shown_yard().model->read_back_to.reset();
  const std::optional<state::Spot> spot = std::exchange(view.pending_spot, std::nullopt)->second;
  // At the newest: held there over the frames the lines take to settle.
  const auto at = spot ? state::find_spot(marks, *spot) : std::nullopt;
  if (!at) return view.pin_to_newest();
  // The heights the pane kept were measured for the list it showed before.
  view.talk_scroll.reset(marks.size());
  view.talk_scroll.scroll_to_item(at->first, at->second);
  view.stick_bottom = false;
  view.keep_stage = 2;
}

void Cabwright::keep_place(std::uint64_t rows_above, std::size_t floor) {
  if (view.keep_stage == 2) {
    view.kept_row = std::max(view.talk_scroll.first_visible().value_or(floor), floor);
    auto bounds = view.talk_scroll.bounds_for_item(view.kept_row);
    view.kept_distance = bounds ? bounds->y - view.talk_scroll.viewport().y : 0;
  }
  view.kept_row += static_cast<std::size_t>(rows_above);
  view.talk_scroll.scroll_to_item(view.kept_row);
  view.correction = view.kept_distance;
  view.keep_stage = 0;
}

void Cabwright::jump(kit::Window& window, Cx& cx) {
  if (!shown_yard().model || !shown_yard().model->selected || !shown_yard().model->selected->is<S::Conversation>())
    return;
  // To the end as the list lays it out, from the newest letter up: an offset worked out
  // from the heights known now falls short wherever letters not measured yet are taller.
  view.pin_to_newest();
  view.below = 0;
  view.pending_restore.reset();
  view.pending_spot.reset();
  window.focus(words.read().focus);
  cx.notify();
}

void Cabwright::page(bool down, kit::Window& window, Cx& cx) {
  if (settings_open || !shown_yard().model || !shown_yard().model->selected) return;
  const bool thread =
      shown_yard().model->selected->is<S::Conversation>() || shown_yard().model->selected->is<S::Yard>();
  kit::ScrollHandle& scroll = thread ? view.talk_scroll : view.board_scroll;
  const float line = window.rem_size() * 1.5f;
  const float step = std::max(0.0f, scroll.viewport().h - 2 * line);
  const float at = scroll.offset().y + (down ? -step : step);
  scroll.set_offset({scroll.offset().x, std::clamp(at, -scroll.max_offset().y, 0.0f)});
  view.pending_restore.reset();
  view.pending_spot.reset();
  cx.notify();
}

void Cabwright::copy(kit::Window& window, Cx& cx) {
  // A masked line's text never reaches the clipboard, whatever else is selected.
  for (const auto* line : {&decisions.secret_line, &add_password, &voice_key_line}) {
    if (line->read().focus.is_focused(window)) return;
  }
  const std::string text = selection.read().selected_text();
  if (text.empty()) return;
  // As drawn: no control or bidi character reaches a terminal it is pasted into.
  cx.app().clipboard().write_text(model::plain(text));
}

std::optional<std::pair<std::string, model::Target>> Cabwright::open() const {
  if (!shown_yard().model || !shown_yard().model->selected) return std::nullopt;
  const auto* c = shown_yard().model->selected->as<S::Conversation>();
  if (c == nullptr) return std::nullopt;
  auto target = shown_yard().model->target();
  if (!target) return std::nullopt;
  return std::pair{c->name, *target};
}

}  // namespace window

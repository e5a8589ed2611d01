// Switching the shown yard's mode: the place left is kept, the mode written, a row of the
// new mode landed on and its list put back where it was.
#include <algorithm>

#include "kit/window.h"
#include "window/cabwright.h"

namespace window {

void Cabwright::set_mode(model::Mode mode, Cx& cx) {
  const model::Mode was = settings.mode_of(yard_name);
  if (was == mode || !shown_yard().model) return;
  if (shown_yard().model->selected) {
    state::Place& place = shown_yard().kept_place();
    place.rows[static_cast<std::size_t>(was)] = shown_yard().model->selected;
    place.list[static_cast<std::size_t>(was)] = std::max(0.0f, -view.list_scroll.offset().y);
  }
  settings::Settings next = settings.with_mode(yard_name, mode);
  if ((was == model::Mode::Timetable) != (mode == model::Mode::Timetable)) {
    if (mode == model::Mode::Timetable) shown_yard().model->unseen_beads.clear();
    shown_yard().model->timetable_stamp = shown_yard().model->head;
    next.timetable_seen[yard_name] = shown_yard().model->head;
  }
  set(std::move(next), cx);
  std::optional<model::Selected> land;
  if (const auto& kept = shown_yard().place) land = kept->row(mode);
  settings_open = false;
  change(cx, [mode, land](model::Model& m) { return m.show(mode, land); });
  const auto& kept_after = shown_yard().place;
  const float distance = kept_after ? kept_after->list[static_cast<std::size_t>(mode)] : 0.0f;
  view.list_scroll.set_offset({view.list_scroll.offset().x, -distance});
  if (kit::Window* window = cx.app().window(window_handle)) focus_after_move(*window);
}

}  // namespace window

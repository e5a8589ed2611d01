// Switching the shown yard's mode: the place left is kept, the mode written, a row of the
// new mode landed on and its list put back where it was.
#include <algorithm>

#include "kit/window.h"
#include "window/cabwright.h"

namespace window {

void Cabwright::set_mode(model::Mode mode, Cx& cx) {
  const model::Mode was = settings.mode_of(yard_name);
  if (was == mode || !model) return;
  if (model->selected) {
    state::Place place = places.count(yard_name) ? places[yard_name] : state::Place{};
    place.rows[static_cast<std::size_t>(was)] = model->selected;
    place.list[static_cast<std::size_t>(was)] = std::max(0.0f, -view.list_scroll.offset().y);
    places[yard_name] = std::move(place);
  }
  settings::Settings next = settings.with_mode(yard_name, mode);
  if ((was == model::Mode::Timetable) != (mode == model::Mode::Timetable)) {
    if (mode == model::Mode::Timetable) model->unseen_beads.clear();
    model->timetable_stamp = model->head;
    next.timetable_seen[yard_name] = model->head;
  }
  set(std::move(next), cx);
  auto kept = places.find(yard_name);
  std::optional<model::Selected> land;
  if (kept != places.end()) land = kept->second.row(mode);
  settings_open = false;
  change(cx, [mode, land](model::Model& m) { return m.show(mode, land); });
  kept = places.find(yard_name);
  const float distance = kept != places.end() ? kept->second.list[static_cast<std::size_t>(mode)] : 0.0f;
  view.list_scroll.set_offset({view.list_scroll.offset().x, -distance});
  if (kit::Window* window = cx.app().window(window_handle)) focus_after_move(*window);
}

}  // namespace window

// Bringing a yard and a row forward from outside the list (a clicked notification, the
// menu-bar item), and the row waited for once the shown yard lists it.
#include <utility>

#include "dock/dock.h"
#include "kit/window.h"
#include "window/cabwright.h"
#include "window/firstrun/first_run.h"

namespace window {

void Cabwright::forward(std::optional<std::string> yard, std::optional<model::Selected> row, Cx& cx) {
  kit::App& app = cx.app();
  // A window the close rule hid, or the operator minimised, comes back first.
  if (kit::Window* win = app.window(window_handle)) {
    dock::bring_forward(app, *win);
  } else {
    app.activate();
  }
  app.defer([&app, weak = cx.weak(), handle = window_handle, yard = std::move(yard), row = std::move(row)] {
    kit::Window* win = app.window(handle);
    if (win == nullptr) return;
    (void)weak.update([&](Cabwright& w, Cx& cx) {
      if (!yard) return;
      if (row && *yard == w.yard_name) {
        w.select(*row, cx);
        return;
      }
      w.switch_to(*yard, *win, cx);
      if (row && w.yard_name == *yard) w.select(*row, cx);
    });
  });
}

void Cabwright::seek_wanted(Cx& cx) {
  // Nothing while the first-run view is open: it stands in the talk pane's place.
  if (!wanted || first_run || shown_yard().trouble || !shown_yard().model || !shown_yard().model->has_row(*wanted))
    return;
  model::Selected row = *std::exchange(wanted, std::nullopt);
  settings_open = false;
  change(cx, [&row](model::Model& m) { return m.select(row); });
}

}  // namespace window

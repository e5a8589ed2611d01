// Bringing a yard and a row forward from outside the list (a clicked notification, the
// menu-bar item), and the row waited for once the shown yard lists it.
#include <utility>

#include "kit/window.h"
#include "window/cabwright.h"

namespace window {

void Cabwright::forward(std::optional<std::string> yard, std::optional<model::Selected> row, Cx& cx) {
  kit::App& app = cx.app();
  // A window the close rule hid comes back first.
  if (kit::Window* win = app.window(window_handle)) {
    if (!win->visible()) win->show();
    win->raise();
  }
  app.activate();
  app.defer([&app, weak = cx.weak(), handle = window_handle, yard = std::move(yard), row = std::move(row)] {
    kit::Window* win = app.window(handle);
    if (win == nullptr) return;
    win->activate();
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
  // SEAM: nothing while the first-run view is open, once it exists.
  if (!wanted || trouble || !model || !model->has_row(*wanted)) return;
  model::Selected row = *std::exchange(wanted, std::nullopt);
  settings_open = false;
  change(cx, [row = std::move(row)](model::Model& m) { return m.select(row); });
}

}  // namespace window

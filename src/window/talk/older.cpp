#include "window/talk/older.h"

namespace window::talk {

void read_older_at_top(Cabwright& w, kit::Window& window, Cabwright::Cx& cx) {
  if (!w.model || !w.model->selected || !w.model->selected->is<model::Selected::Conversation>()) return;
  if (w.model->top() != 1 || !w.model->paging.empty()) return;
  // The pane laid out for this thread, with its top line in view.
  if (w.talk_scroll.first_visible() != std::size_t{0}) return;
  // A place still being given back reads its own pages.
  if (w.pending_spot) return;
  window.on_next_frame([weak = cx.weak()](kit::Window&, kit::App&) {
    weak.update([](Cabwright& c, Cabwright::Cx& cx) {
      if (!c.model || c.model->top() != 1) return;
      c.change(cx, [](model::Model& m) { return m.older_mail(); });
    });
  });
}

}  // namespace window::talk

#include "window/talk/older.h"

namespace window::talk {

namespace {

// Whether the model's older page would be asked for now: a source of the shown thread has
// older mail, none of it on its way, and its oldest letter kept stands at the thread's top.
bool older_wanted(const model::Model& m) {
  if (!m.selected || !m.selected->is<model::Selected::Conversation>()) return false;
  const std::uint64_t h = m.horizon(m.selected);
  for (const std::string& source : m.sources(m.selected)) {
    if (!m.older.contains(source) || m.paging.contains(source)) continue;
    auto it = m.mail.find(source);
    if (it != m.mail.end() && !it->second.empty() && it->second.front().seq == h) return true;
  }
  return false;
}

}  // namespace

void read_older_at_top(Cabwright& w, kit::Window& window, Cabwright::Cx& cx) {
  if (!w.shown_yard().model || w.view.pending_spot || !older_wanted(*w.shown_yard().model)) return;
  // The pane laid out for this thread, with its top line in view. (A place still being
  // given back reads its own pages.)
  if (w.view.talk_scroll.first_visible() != std::size_t{0}) return;
  window.on_next_frame([weak = cx.weak()](kit::Window&, kit::App&) {
    weak.update([](Cabwright& c, Cabwright::Cx& cx) {
      if (!c.shown_yard().model || !older_wanted(*c.shown_yard().model)) return;
      c.change(cx, [](model::Model& m) { return m.older_mail(); });
    });
  });
}

}  // namespace window::talk

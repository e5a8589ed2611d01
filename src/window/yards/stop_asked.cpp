// The stop question drawn in place of the talk pane.
#include "window/cabwright.h"
#include "window/yards/look.h"
#include "window/yards/stop_lines.h"

namespace window {

kit::Node Cabwright::stop_asked(const theme::Palette& p, Cx& cx) {
  kit::Node box = kit::div().with_id("stop question").flex_col().gap(kit::px(8)).p(kit::px(16)).bg(yards::ink(p.surface))
                      .border(1).border_color(yards::ink(p.rule)).rounded(8);
  if (!stop_question) return box;
  const auto lines = yards::stop_lines(*stop_question);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    kit::Node t = kit::text(lines[i]);
    if (i == 0) t.weight(600);
    box.child(std::move(t));
  }
  const auto weak = cx.weak();
  box.child(kit::div().flex_row().gap(kit::px(8))
                .child(yards::small_button("Stop them", p).with_id("stop them")
                           .on_click(yards::on_window(weak, [](Cabwright& w, kit::Window&, Cx& cx) {
                             w.stop_confirmed(cx);
                           })))
                .child(yards::small_button("Leave running", p).with_id("leave running")
                           .on_click(yards::on_window(weak, [](Cabwright& w, kit::Window&, Cx& cx) {
                             w.stop_left(cx);
                           }))));
  return box;
}

}  // namespace window

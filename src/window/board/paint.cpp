#include "window/board/paint.h"

#include "model/text.h"
#include "window/rail/tip.h"

namespace window::board {

void add_tip(kit::Node& n, std::string text) { n.tooltip(rail::tip(std::move(text))); }

kit::Node cell(float w_rem) {
  return kit::div().w(kit::rems(w_rem)).min_w(kit::px(16 * w_rem)).flex_none().overflow_hidden();
}

kit::Node yielding_cell(float w_rem, float least_rem) {
  return kit::div().basis(kit::rems(w_rem)).min_w(kit::rems(least_rem)).shrink().overflow_hidden();
}

kit::Node notice_line(const std::string& notice, const theme::Palette& p) {
  return kit::div().with_id("notice line").padding_y(kit::rems(0.25)).padding_x(kit::rems(1)).flex_none()
      .child(kit::text("! " + model::plain(notice)).text_size(kit::rems(0.875)).text_color(ink(p.alarm)));
}

}  // namespace window::board

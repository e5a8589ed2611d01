#include "window/board/paint.h"

#include "model/text.h"

namespace window::board {

kit::Node tip_view(const std::string& text, const theme::Palette& p) {
  return kit::div().flex_col().padding_x(kit::rems(0.5)).padding_y(kit::rems(0.25)).rounded(6).border(1)
      .border_color(ink(p.rule)).bg(ink(p.background)).text_color(ink(p.text)).text_size(kit::rems(0.75))
      .max_w(kit::px(360)).child(kit::text(text));
}

void add_tip(kit::Node& n, std::string text, const theme::Palette& p) {
  n.tooltip([text = std::move(text), p](kit::Window&, kit::App&) { return tip_view(text, p); });
}

kit::Node cell(float w_rem) {
  return kit::div().w(kit::rems(w_rem)).min_w(kit::px(16 * w_rem)).flex_none().overflow_hidden();
}

kit::Node notice_line(const std::string& notice, const theme::Palette& p) {
  return kit::div().with_id("notice line").padding_y(kit::rems(0.25)).padding_x(kit::rems(1)).flex_none()
      .child(kit::text("! " + model::plain(notice)).text_size(kit::rems(0.875)).text_color(ink(p.alarm)));
}

}  // namespace window::board

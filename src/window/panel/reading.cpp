#include "window/panel/reading.h"

namespace window::panel {

kit::Node reading_column(kit::Node element) {
  return kit::div().w_full().flex_row().justify_center().child(
      kit::div().flex_col().grow().max_w(kit::px(READING_WIDTH)).min_w(kit::px(0)).child(std::move(element)));
}

kit::Node day_break(const std::string& label, const theme::Palette& p) {
  auto rule = [&] { return kit::div().h(kit::px(1)).grow().bg(p.rule); };
  kit::Node row = kit::div().mt(kit::rems(0.5)).flex_row().items_center().gap(kit::rems(0.5))
                      .child(rule())
                      .child(kit::text(label).text_size(kit::rems(0.875)).text_color(p.muted).flex_none())
                      .child(rule());
  return reading_column(std::move(row)).mb(kit::rems(0.25));
}

}  // namespace window::panel

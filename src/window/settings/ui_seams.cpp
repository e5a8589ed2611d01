// SEAM: see ui_seams.h.
#include "window/settings/ui_seams.h"

#include <algorithm>
#include <utility>

namespace window::ui {

kit::Node small_button(const std::string& label, const theme::Palette& p) {
  const theme::Color hover = p.hover;
  return kit::div().flex_row().flex_none().items_center().padding_x(kit::rems(0.5)).padding_y(kit::rems(0.125))
      .border(1).border_color(p.rule).rounded(4).text_size(kit::rems(0.875)).text_color(p.muted)
      .cursor(kit::Cursor::Pointer).hover([hover](kit::Style& s) { s.background = hover; })
      .child(kit::text(label).nowrap());
}

kit::Node segment(const std::string& label, bool chosen, const theme::Palette& p) {
  const theme::Color hover = p.hover;
  kit::Node n = kit::div().flex_none().padding_x(kit::rems(0.625)).padding_y(kit::rems(0.125))
                    .text_size(kit::rems(0.875)).cursor(kit::Cursor::Pointer).child(kit::text(label).nowrap());
  if (chosen) {
    n.bg(p.accent).text_color(p.on_accent);
  } else {
    n.text_color(p.text).hover([hover](kit::Style& s) { s.background = hover; });
  }
  return n;
}

kit::Node segmented(std::vector<kit::Node> segments, const theme::Palette& p) {
  return kit::div().flex_row().flex_none().border(1).border_color(p.rule).rounded(4).overflow_hidden()
      .children_from(std::move(segments));
}

kit::Node band(float height, const theme::Palette& p) {
  return kit::div().w_full().h(kit::px(height)).flex_none().bg(p.surface).border_b(1).border_color(p.rule);
}

kit::Node checkmark() { return kit::text("✓").weight(700); }

kit::Node keys_hint(const std::string& id, const theme::Palette& p) {
  return kit::div().with_id(id).flex_none().text_color(p.muted).cursor(kit::Cursor::Pointer)
      .child(kit::text("? all keys").nowrap());
}

}  // namespace window::ui

namespace window::ask {

std::string fenced(const std::string& text) {
  std::size_t longest = 0, run = 0;
  for (char c : text) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  const std::string fence(std::max<std::size_t>(3, longest + 1), '`');
  return fence + "\n" + text + "\n" + fence;
}

}  // namespace window::ask

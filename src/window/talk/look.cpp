#include "window/talk/look.h"

namespace window::talk {

kit::Node small_button(const theme::Palette& p, std::string label) {
  return kit::div().flex_row().items_center().padding_y(kit::rems(0.125)).padding_x(kit::rems(0.5)).rounded(4)
      .border(1).border_color(p.rule).cursor(kit::Cursor::Pointer).text_size(kit::rems(SMALL))
      .hover([bg = p.hover](kit::Style& s) { s.background = bg; })
      .child(kit::text(std::move(label)));
}

kit::Node keys_hint(std::string id, const theme::Palette& p) {
  // SEAM: a click opens the keys overlay once the window has it.
  return kit::text("? keys").with_id(std::move(id)).text_color(p.muted).cursor(kit::Cursor::Pointer);
}

kit::Node tip(const theme::Palette& p, std::string text) {
  return kit::div().padding_y(kit::rems(0.25)).padding_x(kit::rems(0.5)).rounded(4).border(1).border_color(p.rule)
      .bg(p.background).text_color(p.text).text_size(kit::rems(SMALL)).child(kit::text(std::move(text)));
}

}  // namespace window::talk

#include "window/yards/look.h"

namespace window::yards {

theme::Color colour(const theme::Palette& p, int index) {
  const theme::Color* all[] = {&p.background, &p.surface, &p.rule,   &p.text,   &p.muted,    &p.selected,
                               &p.hover,      &p.accent,  &p.on_accent, &p.accent_text, &p.alarm, &p.link,
                               &p.violet,     &p.good,    &p.selection, &p.tint,  &p.shadow};
  if (index < 0 || index >= static_cast<int>(std::size(all))) return p.text;
  return *all[index];
}

kit::Node small(std::string text, const theme::Palette& p) {
  return kit::text(std::move(text)).text_size(kit::rems(SMALL)).text_color(ink(p.muted));
}

kit::Node small_button(std::string label, const theme::Palette& p) {
  const kit::Color lit = ink(p.hover);
  return kit::div()
      .flex_none()
      .padding_x(kit::px(8))
      .padding_y(kit::px(2))
      .border(1)
      .border_color(ink(p.rule))
      .rounded(4)
      .cursor(kit::Cursor::Pointer)
      .hover([lit](kit::Style& s) { s.background = lit; })
      .child(kit::text(std::move(label)).text_size(kit::rems(SMALL)).text_color(ink(p.muted)).nowrap());
}

kit::Node quiet_button(std::string label, std::string id, const theme::Palette& p) {
  const kit::Color lit = ink(p.hover);
  return kit::div()
      .with_id(std::move(id))
      .flex_none()
      .padding_x(kit::px(6))
      .rounded(4)
      .cursor(kit::Cursor::Pointer)
      .hover([lit](kit::Style& s) { s.background = lit; })
      .child(kit::text(std::move(label)).text_size(kit::rems(0.8f)).text_color(ink(p.text)).nowrap());
}

}  // namespace window::yards

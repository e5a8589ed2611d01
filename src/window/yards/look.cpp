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

}  // namespace window::yards

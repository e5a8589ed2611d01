#include "window/rail/tip.h"

#include "kit/window.h"
#include "window/ui/ui.h"

namespace window::rail {

kit::Node RailTip::render(const theme::Palette& p) const {
  return kit::div()
      .padding_x(kit::rems(0.5))
      .padding_y(kit::rems(0.25))
      .rounded(4)
      .bg(p.background)
      .border(1)
      .border_color(p.rule)
      .text_color(p.text)
      .text_size(kit::rems(0.8125))
      .child(kit::text(text));
}

kit::TooltipBuilder tip(std::string text) {
  return [text = std::move(text)](kit::Window& window, kit::App& app) {
    return RailTip{text}.render(ui::palette(window, app));
  };
}

}  // namespace window::rail

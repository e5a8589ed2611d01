#include "window/ui/ui.h"

#include "kit/window.h"
#include "theme/look.h"
#include "window/cabwright.h"

namespace window::ui {

using kit::px;
using kit::rems;

const theme::Palette& palette(const kit::Window& window, const kit::App& app) {
  const theme::Look* look = app.global<theme::Look>();
  const auto appearance =
      window.appearance() == kit::Appearance::Dark ? theme::Appearance::Dark : theme::Appearance::Light;
  return theme::Palette::of(look ? *look : theme::Look::Auto, appearance);
}

kit::Node band(const theme::Palette& p, float height) {
  return kit::div().w_full().h(px(height)).flex_none().border_b(1).border_color(p.rule);
}

kit::Node card(const theme::Palette& p) {
  return kit::div()
      .flex_col()
      .gap(rems(0.5))
      .min_w(px(320))
      .max_w(px(560))
      .p(rems(1.25))
      .rounded(10)
      .bg(p.background)
      .border(1)
      .border_color(p.rule)
      .shadow(kit::Shadow{p.shadow, {0, 4}, 16, 0});
}

kit::Node card_layer(std::string backdrop_id, int layer, kit::Node body, Close close, const theme::Palette& p) {
  // The card's own click stops here, so only the backdrop around it closes.
  body.with_id(backdrop_id + " card").on_click([](const kit::ClickEvent&, kit::Window& w, kit::App&) {
    w.stop_propagation();
  });
  return kit::div()
      .with_id(std::move(backdrop_id))
      .absolute()
      .inset(px(0))
      .on_layer(layer)
      .occlude()
      .bg(theme::Color{p.shadow.r, p.shadow.g, p.shadow.b, 0x55})
      .flex_col()
      .items_center()
      .justify_center()
      .on_click([close = std::move(close)](const kit::ClickEvent&, kit::Window& w, kit::App& app) { close(w, app); })
      .child(std::move(body));
}

kit::Node small_button(std::string label, const theme::Palette& p) {
  const theme::Color hover = p.hover;
  return kit::div()
      .flex_none()
      .flex_row()
      .items_center()
      .padding_x(rems(0.5))
      .padding_y(rems(0.125))
      .rounded(5)
      .border(1)
      .border_color(p.rule)
      .bg(p.background)
      .text_color(p.muted)
      .text_size(rems(0.8125))
      .cursor(kit::Cursor::Pointer)
      .hover([hover](kit::Style& s) { s.background = hover; })
      .child(kit::text(std::move(label)).nowrap());
}

kit::Node quiet_button(std::string label, std::string id, const theme::Palette& p) {
  return kit::div()
      .with_id(std::move(id))
      .flex_none()
      .text_color(p.muted)
      .text_size(rems(0.8125))
      .cursor(kit::Cursor::Pointer)
      .hover([](kit::Style& s) { s.text.underline = true; })
      .child(kit::text(std::move(label)).nowrap());
}

kit::Node segment(std::string label, bool chosen, const theme::Palette& p) {
  const theme::Color hover = p.hover;
  return kit::div()
      .flex_none()
      .padding_x(rems(0.625))
      .padding_y(rems(0.1875))
      .bg(chosen ? p.accent : p.background)
      .text_color(chosen ? p.on_accent : p.text)
      .text_size(rems(0.8125))
      .cursor(kit::Cursor::Pointer)
      .when(!chosen, [hover](kit::Node& n) { n.hover([hover](kit::Style& s) { s.background = hover; }); })
      .child(kit::text(std::move(label)).nowrap());
}

kit::Node segmented(std::vector<kit::Node> segments, const theme::Palette& p) {
  kit::Node row = kit::div().flex_row().flex_none().rounded(6).border(1).border_color(p.rule).overflow_hidden();
  bool first = true;
  for (auto& s : segments) {
    if (!first) s.border_l(1).border_color(p.rule);
    first = false;
    row.child(std::move(s));
  }
  return row;
}

kit::Node checkmark() { return kit::text("✓").weight(700); }

kit::Node keys_hint(std::string id, const theme::Palette& p, kit::Weak<Cabwright> window) {
  return kit::div()
      .with_id(std::move(id))
      .flex_none()
      .text_color(p.muted)
      .text_size(rems(0.75))
      .cursor(kit::Cursor::Pointer)
      .hover([](kit::Style& s) { s.text.underline = true; })
      .on_click([window](const kit::ClickEvent&, kit::Window&, kit::App&) {
        window.update([](Cabwright& w, Cabwright::Cx& cx) { w.toggle_keys(cx); });
      })
      .child(kit::text("? all keys").nowrap());
}

}  // namespace window::ui

#include "window/asks/pieces.h"

#include "kit/window.h"
#include "window/ask/words.h"
#include "window/ui/ui.h"

namespace window::ask {

namespace {

// The shared look of the two primary buttons.
kit::Node primary(std::string id, std::string label, bool enabled, const theme::Palette& p) {
  kit::Node b = kit::div().with_id(std::move(id)).padding_y(kit::rems(0.25f)).padding_x(kit::rems(0.75f))
                    .rounded(CORNER).flex_none();
  if (enabled) {
    b.bg(ink(p.accent)).text_color(ink(p.on_accent)).weight(600).cursor(kit::Cursor::Pointer);
  } else {
    b.bg(ink(p.surface)).text_color(ink(p.muted)).border(1).border_color(ink(p.rule));
  }
  b.child(kit::text(std::move(label)));
  return b;
}

}  // namespace

kit::Node send_button(std::string id, std::string label, bool enabled, const theme::Palette& p, Cx& cx) {
  kit::Node b = primary(std::move(id), std::move(label), enabled, p);
  if (enabled) b.on_click(clicks(cx, [](Cabwright& w, Cx& c) { w.decide(c); }));
  return b;
}

kit::Node approve_button(std::string id, std::string_view yard, bool unlocks, bool enabled,
                         const theme::Palette& p, Cx& cx) {
  kit::Node b = primary(std::move(id), approve_label(yard, unlocks), enabled, p);
  if (enabled) b.on_click(clicks(cx, [](Cabwright& w, Cx& c) { w.approve(c); }));
  return b;
}

kit::Node show_button(std::string id, bool shown, const theme::Palette& p, Cx& cx) {
  return ui::small_button(shown ? "Hide" : "Show", p).with_id(std::move(id))
      .on_click(clicks(cx, [](Cabwright& w, Cx& c) { w.set_secret_shown(!w.decisions.secret_shown, c); }));
}

kit::Node muted(std::string text, const theme::Palette& p, float size) {
  return kit::text(std::move(text)).text_size(kit::rems(size)).text_color(ink(p.muted));
}

kit::Node hint_foot(std::string_view hints, std::string keys_id, const theme::Palette& p, Cx& cx) {
  // A no-break space keeps each "·" on the line of the hint it leads.
  static constexpr std::string_view LEAD = "·\u00A0";
  static constexpr std::string_view SEP = " · ";
  kit::Node foot = kit::div().flex_row().flex_wrap().gap_x(kit::px(6)).gap_y(kit::px(2)).items_center();
  bool first = true;
  while (!hints.empty()) {
    const auto cut = hints.find(SEP);
    const std::string_view hint = hints.substr(0, cut);
    foot.child(muted((first ? std::string() : std::string(LEAD)) + std::string(hint), p));
    first = false;
    hints = cut == std::string_view::npos ? std::string_view() : hints.substr(cut + SEP.size());
  }
  kit::Node keys = kit::div().flex_row().flex_none().items_center().gap(kit::px(6));
  if (!first) keys.child(muted("·", p));
  keys.child(ui::keys_hint(std::move(keys_id), p, cx.weak()));
  foot.child(std::move(keys));
  return foot;
}

kit::Node& focus_on_press(kit::Node& box, const kit::Entity<input::Line>& line) {
  return box.on_mouse_down(kit::MouseButton::Left,
                           [focus = line.read().focus](const kit::MouseDownEvent&, kit::Window& w, kit::App&) {
                             w.focus(focus);
                             w.prevent_default();
                           });
}

}  // namespace window::ask

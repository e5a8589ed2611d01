#include "window/decide/pieces.h"

#include "input/view.h"
#include "kit/window.h"
#include "window/asks/pieces.h"
#include "window/ui/form.h"
#include "window/ui/ui.h"

namespace window::asks {

kit::Node small(std::string s, const theme::Palette& p) {
  return kit::text(std::move(s)).text_size(kit::rems(0.875f)).text_color(ink(p.muted));
}

kit::Node button(std::string label, std::string id, const theme::Palette& p, kit::Weak<Cabwright> weak,
                 void (Cabwright::*run)(Cabwright::Cx&)) {
  kit::Node b = ui::small_button(std::move(label), p).with_id(std::move(id)).self_align(kit::Align::Start);
  if (run == nullptr) return std::move(b).opacity(0.5f);
  return std::move(b).on_click([weak, run](const kit::ClickEvent&, kit::Window&, kit::App&) {
    weak.update([run](Cabwright& w, Cabwright::Cx& cx) { (w.*run)(cx); });
  });
}

kit::Node yard_field(std::string label, const kit::Entity<input::Line>& line, kit::Window& window,
                     const theme::Palette& p) {
  kit::Node box = kit::div().with_id("yard field " + label).w_full().border(1).border_color(ink(p.rule)).rounded(4)
                      .padding_x(kit::px(6)).padding_y(kit::px(3));
  ask::focus_on_press(box, line).child(input::view(line, window, {"yard line " + label}));
  ui::field_ring(box, line.read().focus.is_focused(window), p);
  // As wide as its column allows, up to a line of a path or an address.
  return kit::div().flex_col().flex_none().gap(kit::px(3)).w(kit::px(440)).max_w(kit::percent(100))
      .child(kit::text(label).text_size(kit::rems(0.875f))).child(std::move(box));
}

kit::Node yard_submit(std::string label, std::string id, bool busy, const theme::Palette& p,
                      kit::Weak<Cabwright> weak) {
  // The operation itself does nothing while a request is under way.
  kit::Node b = button(std::move(label), id, p, std::move(weak), &Cabwright::submit_yard);
  ui::focus_ring(b, id, p);
  return busy ? std::move(b).opacity(0.5f) : std::move(b);
}

kit::Node yard_help(std::string text, const theme::Palette& p) { return small(std::move(text), p); }

kit::Node form_message(std::string text, const theme::Palette& p) {
  return kit::text(std::move(text)).with_id("yard message").text_color(ink(p.text));
}

}  // namespace window::asks

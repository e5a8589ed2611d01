#include "window/settings/row.h"

#include <utility>

#include "input/view.h"
#include "kit/opener.h"
#include "window/yards/look.h"

namespace window::prefs {

kit::ClickHandler on_window(kit::Weak<Cabwright> weak, Act act) {
  return yards::on_window(std::move(weak),
                          [act = std::move(act)](Cabwright& w, kit::Window&, Cabwright::Cx& cx) { act(w, cx); });
}

kit::Node setting_row(const std::string& label, const std::string& hint, const theme::Palette& p) {
  kit::Node row = kit::div().flex_col().gap(kit::rems(0.375)).w_full();
  row.child(kit::text(label).weight(600));
  if (!hint.empty()) row.child(small(hint, p.muted));
  return row;
}

kit::Node small(const std::string& text, theme::Color colour) {
  return kit::text(text).text_size(kit::rems(0.875)).text_color(colour);
}

kit::Node plain_line(const std::string& text) { return kit::text(text); }

kit::Node link(const std::string& label, const std::string& id, const theme::Palette& p) {
  return kit::div().with_id(id).flex_none().text_color(p.link).cursor(kit::Cursor::Pointer)
      .child(kit::text(label).nowrap());
}

kit::Node field(const std::string& label, const kit::Entity<input::Line>& line, const std::string& id,
                kit::Window* window, const theme::Palette& p) {
  kit::Node box = kit::div().with_id(id).flex_1().min_w(kit::px(0)).padding_x(kit::rems(0.5))
                      .padding_y(kit::rems(0.25)).border(1).border_color(p.rule).rounded(4).bg(p.background)
                      .cursor(kit::Cursor::Text);
  const kit::FocusHandle focus = line.read().focus;
  box.on_mouse_down(kit::MouseButton::Left,
                    [focus](const kit::MouseDownEvent&, kit::Window& w, kit::App&) { focus.focus(w); });
  if (window != nullptr) box.child(input::view(line, *window, input::View{id + " line"}));
  return kit::div().flex_row().items_center().gap(kit::rems(0.5)).w_full()
      .child(kit::text(label).w(kit::rems(6)).flex_none().text_color(p.muted))
      .child(std::move(box));
}

kit::Node controls() { return kit::div().flex_row().flex_wrap().items_center().gap(kit::rems(0.5)); }

}  // namespace window::prefs

namespace window::prefs {

void open_address(Cabwright& w, const std::string& address, Cabwright::Cx& cx) {
  if (w.means.open) {
    w.means.open(address, cx.app());
  } else {
    kit::open_url(cx.app(), address);
  }
}

}  // namespace window::prefs

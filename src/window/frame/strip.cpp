// The title strip: the application menu's button and the yard chip; the drag and double
// click of the strip, handled on the root for presses in its top 32 points; and the
// notice line at the talk column's foot.
#include "kit/window.h"
#include "model/text.h"
#include "window/frame/frame.h"
#include "window/frame/parts.h"
#include "window/rail/tip.h"
#include "window/state/counts.h"
#include "window/ui/ui.h"
#include "window/list/kept.h"

namespace window {

namespace {

using kit::px;
using kit::rems;

// A press here is the element's own: the strip under it neither drags nor maximises.
void own_press(const kit::MouseDownEvent&, kit::Window& w, kit::App&) { w.stop_propagation(); }

std::string chip_title(const Cabwright& w) {
  if (auto entry = w.settings.yard(w.yard_name)) return entry->title();
  return w.yard_name.empty() ? std::string("cabwright") : w.yard_name;
}

std::string chip_counts(const Cabwright& w) {
  if (auto word = w.status_words.find(w.yard_name); word != w.status_words.end()) return word->second;
  if (w.shown_yard().model) return list::shown_counts(w.kept, w.model_changes, &*w.shown_yard().model).line();
  return "looking for the yard";
}

// The yard's name keeps its whole width while the counts give way: it is cut only past
// most of the chip's width, so that the counts keep a start; the chip's tooltip holds it
// whole.
kit::Node chip_name(const std::string& title) {
  return kit::text(title).with_id("yard chip name").weight(600).truncate().flex_none().max_w(kit::relative(0.7f));
}

// The counts are cut to what is left, and show whole on hover.
kit::Node chip_line(const std::string& counts, const theme::Palette& p) {
  return frame::muted(counts, p).with_id("yard chip counts").truncate().shrink().min_w(px(0)).tooltip(rail::tip(counts));
}

}  // namespace

namespace frame {

kit::Node title_strip(Cabwright& w, const theme::Palette& p, kit::Window&, Cabwright::Cx& cx) {
  auto weak = cx.weak();
  const theme::Color hover = p.hover;
  const std::string title = chip_title(w);
  kit::Node chip = kit::div()
                       .with_id("yard chip")
                       .flex_row()
                       .items_center()
                       .gap(rems(0.5))
                       .min_w(px(0))
                       .shrink()
                       .padding_x(rems(0.5))
                       .padding_y(rems(0.125))
                       .rounded(6)
                       .cursor(kit::Cursor::Pointer)
                       .hover([hover](kit::Style& s) { s.background = hover; })
                       .on_any_mouse_down(own_press)
                       .on_click([weak](const kit::ClickEvent&, kit::Window& win, kit::App&) {
                         weak.update([&](Cabwright& w, Cabwright::Cx& cx) { w.toggle_switcher(win, cx); });
                       })
                       .tooltip(rail::tip(title + " \xe2\x80\x94 switch yards (ctrl+y)"))
                       .child(chip_name(title))
                       .child(chip_line(chip_counts(w), p));
  kit::Node menu = ui::small_button("cabwright \xe2\x96\xbe", p)
                       .with_id("app menu")
                       .on_any_mouse_down(own_press)
                       .on_click([weak](const kit::ClickEvent&, kit::Window&, kit::App&) {
                         weak.update([](Cabwright& w, Cabwright::Cx&) {
                           if (w.means.open_menu) w.means.open_menu();
                         });
                       });
  return kit::div()
      .with_id("title strip")
      .h(px(STRIP))
      .flex_none()
      .flex_row()
      .items_center()
      .gap(rems(0.5))
      .padding_x(rems(0.75))
      .border_b(1)
      .border_color(p.rule)
      .child(std::move(menu))
      .child(std::move(chip));
}

kit::Node notice_line(const Cabwright& w, const theme::Palette& p) {
  std::string text = w.shown_yard().model ? w.shown_yard().model->notice : w.notice_before_model.value_or("");
  bool alarm = false;
  // A yard that stays on view while it cannot be reached says why where notices stand.
  if (text.empty() && w.shown_yard().trouble && !w.away()) {
    text = *w.shown_yard().trouble;
    alarm = true;
  }
  kit::Node line = kit::div().with_id("notice line").flex_none().padding_x(rems(0.75));
  if (text.empty()) return line;
  return std::move(line)
      .padding_y(rems(0.25))
      .border_t(1)
      .border_color(p.rule)
      .child(kit::text(model::plain(text)).with_id("notice").truncate().text_size(rems(0.8125))
                 .text_color(alarm ? p.alarm : p.muted));
}

}  // namespace frame

void Cabwright::strip_down(const kit::MouseDownEvent& e, kit::Window& window, Cx&) {
  layers.strip_pressed = false;
  if (e.position.y >= frame::STRIP) return;
  if (e.click_count == 2) {
    if (means.gesture) means.gesture(titlebar::Gesture::double_click, window, window.app());
  } else if (e.click_count == 1) {
    layers.strip_pressed = true;
    layers.strip_press_at = e.position;
  }
}

void Cabwright::strip_move(const kit::MouseMoveEvent& e, kit::Window& window, Cx&) {
  if (!layers.strip_pressed) return;
  if (e.pressed != kit::MouseButton::Left) {
    layers.strip_pressed = false;
    return;
  }
  const float dx = e.position.x - layers.strip_press_at.x, dy = e.position.y - layers.strip_press_at.y;
  if (dx * dx + dy * dy > frame::DRAG_SQUARED) {
    layers.strip_pressed = false;
    if (means.gesture) means.gesture(titlebar::Gesture::drag, window, window.app());
  }
}

void Cabwright::strip_up() { layers.strip_pressed = false; }

}  // namespace window

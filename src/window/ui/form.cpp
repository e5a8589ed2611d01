#include "window/ui/form.h"

#include <string>

#include "kit/window.h"
#include "window/keys/actions.h"

namespace window::ui {

namespace {

constexpr float RING = 2;

void ring(kit::Style& s, kit::Color accent) {
  s.border = {RING, RING, RING, RING};
  s.border_color = accent;
}

}  // namespace

kit::Node form(std::string_view id) {
  const kit::FocusHandle within = kit::FocusHandle::named(std::string(id) + " form");
  return kit::div()
      .with_id(std::string(id))
      .key_context(std::string(CONTEXT_FORM))
      .track_focus(within)
      .on_action<FormNext>([within](const FormNext&, kit::Window& w, kit::App&) { w.step_focus(within, 1); })
      .on_action<FormPrevious>([within](const FormPrevious&, kit::Window& w, kit::App&) { w.step_focus(within, -1); })
      .on_action<FormPress>([](const FormPress&, kit::Window& w, kit::App&) {
        // Nothing pressable has the focus: the window's own enter acts.
        if (!w.press_focused()) w.propagate();
      });
}

kit::Node& focus_ring(kit::Node& control, std::string_view id, const theme::Palette& p) {
  return control.track_focus(kit::FocusHandle::named(id)).focusable().focused_style(
      [c = p.accent](kit::Style& s) { ring(s, c); });
}

kit::Node&& focus_ring(kit::Node&& control, std::string_view id, const theme::Palette& p) {
  return std::move(focus_ring(control, id, p));
}

void field_ring(kit::Node& frame, bool focused, const theme::Palette& p) {
  // The frame keeps its width, so that nothing moves as the focus does.
  if (focused) frame.border_color(p.accent);
}

}  // namespace window::ui

#include "window/screen/controls.h"

#include "kit/window.h"
#include "window/cabwright.h"
#include "window/rail/tip.h"
#include "window/ui/ui.h"

namespace window::screen {

namespace {

constexpr const char* TIP = "screen: what the session's pane shows";

// Opens the overlay; the click goes no further, so a clickable header behind stays still.
kit::ClickHandler opens(const std::string& session, kit::Weak<Cabwright> window) {
  return [session, window](const kit::ClickEvent&, kit::Window& win, kit::App&) {
    win.stop_propagation();
    window.update([&](Cabwright& w, Cabwright::Cx& cx) { w.open_screen(session, win, cx); });
  };
}

}  // namespace

kit::Node screen_control(const std::string& session, std::string id, const theme::Palette& p,
                         kit::Weak<Cabwright> window) {
  return ui::small_button("Screen", p).with_id(std::move(id)).tooltip(rail::tip(TIP)).on_click(opens(session, window));
}

kit::Node screen_icon(const std::string& name, std::string id, const theme::Palette& p, kit::Weak<Cabwright> window) {
  const theme::Color hover = p.hover;
  return kit::div()
      .with_id(std::move(id))
      .flex_none()
      .padding_x(kit::rems(0.25))
      .rounded(4)
      .text_color(p.muted)
      .cursor(kit::Cursor::Pointer)
      .hover([hover](kit::Style& s) { s.background = hover; })
      .tooltip(rail::tip(TIP))
      .on_click(opens(name, window))
      .child(kit::text("\xe2\x96\xa3"));
}

}  // namespace window::screen

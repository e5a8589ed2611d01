#include "titlebar/titlebar.h"

#include "kit/app.h"
#include "kit/window.h"

namespace titlebar {

void perform(Gesture gesture, kit::Window& window, kit::App& app) {
  if (!app.on_ui_thread()) return;
  switch (gesture) {
    case Gesture::nothing:
      return;
    case Gesture::drag: {
      window.start_move();
      // The window manager keeps the button's release for itself, so the strip would
      // think the button still held; tell it the press is over, away from anything it
      // could click.
      kit::MouseUpEvent release;
      release.button = kit::MouseButton::Left;
      release.position = kit::Point{-1, -1};
      release.click_count = 1;
      window.mouse_up(release);
      return;
    }
    case Gesture::double_click:
      window.toggle_maximized();
      return;
  }
}

}  // namespace titlebar

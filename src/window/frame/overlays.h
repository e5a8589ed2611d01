// What the window's overlays keep while they show: the image, the session screen, the
// about card, the feedback form and the keys overlay, and the rail's and the title strip's
// pointer state.
#pragma once

#include <cstdint>
#include <optional>

#include "kit/element.h"
#include "window/feedback/feedback.h"
#include "window/rail/image_open.h"
#include "window/screen/screen_open.h"
#include "window/state/about.h"

namespace window {

struct Overlays {
  std::optional<rail::ImageOpen> image_open;
  std::optional<screen::ScreenOpen> screen_open;
  // Each read of the session screen takes the next stamp.
  std::uint64_t screen_reads = 0;
  kit::ScrollHandle screen_scroll;
  std::optional<state::About> about;
  std::optional<window::feedback::Feedback> feedback;
  bool keys_shown = false;
  // The mode of the rail tile under the pointer; 255 for none.
  std::uint8_t rail_hover = 255;
  // A left press in the title strip that waits to become a drag, and where it was.
  bool strip_pressed = false;
  kit::Point strip_press_at;
};

}  // namespace window

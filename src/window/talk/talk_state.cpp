// The conversation screen's part of the hooks.
#include "window/talk/talk_state.h"

#include <iterator>

namespace window {

void Talk::forget_hover() {
  hovered_part = 255;
  hovered_mark.reset();
}

void Talk::on_yard_left() {
  forget_hover();
  // Image reads and drops of the left yard are dropped when they come back.
  picture_cache.clear();
  image_full.reset();
}

void Talk::on_yard_shown() {
  std::erase_if(picture_cache, [](const auto& entry) { return !entry.second.shown(); });
}

void Talk::on_row_changed() { forget_hover(); }

}  // namespace window

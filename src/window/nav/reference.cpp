// Following a reference clicked in a yard's text: a waiting ask's card, a decided ask in
// the history, a bead in the drawer beside the conversation when the window has the room,
// else on the bead screen.
#include <algorithm>

#include "kit/window.h"
#include "window/cabwright.h"

namespace window {

bool drawer_fits(float window_width, std::uint8_t text_size) {
  const float r = 16.0f * static_cast<float>(text_size) / 14.0f;
  const float list = std::max(20.0f * r, 320.0f);
  const float drawer = std::min(270.0f * r / 16.0f, 0.48f * window_width);
  return window_width - 64.0f - drawer - list >= list;
}

void Cabwright::open_reference(const sel::RefTarget& target, kit::Window& window, Cx& cx) {
  if (const auto* a = std::get_if<sel::RefTarget::Ask>(&target.value)) {
    if (a->open) {
      select(model::Selected::Decision{a->bead}, cx);
      select_ask(a->bead, a->ask, cx);
      return;
    }
    if (shown_yard().model && !shown_yard().model->show_decided) toggle_decided(cx);
    select(model::Selected::Decided{a->bead, a->ask}, cx);
    return;
  }
  open_bead(std::get<sel::RefTarget::Bead>(target.value).name, window, cx);
}

}  // namespace window

// The thread's reading place, paging, the newest letter, copying and the conversation that
// is open.
#include <algorithm>

#include "kit/window.h"
#include "model/text.h"
#include "window/cabwright.h"

namespace window {

namespace {

using S = model::Selected;

}  // namespace

bool Cabwright::at_bottom() const { return talk_scroll.offset().y + talk_scroll.max_offset().y <= 1.0f; }

void Cabwright::keep_place(std::uint64_t rows_above, std::size_t floor) {
  if (keep_stage == 2) {
    kept_row = std::max(talk_scroll.first_visible().value_or(floor), floor);
    auto bounds = talk_scroll.bounds_for_item(kept_row);
    kept_distance = bounds ? bounds->y - talk_scroll.viewport().y : 0;
  }
  kept_row += static_cast<std::size_t>(rows_above);
  talk_scroll.scroll_to_item(kept_row);
  correction = kept_distance;
  keep_stage = 0;
}

void Cabwright::jump(kit::Window& window, Cx& cx) {
  if (!model || !model->selected || !model->selected->is<S::Conversation>()) return;
  talk_scroll.set_offset({talk_scroll.offset().x, -talk_scroll.max_offset().y});
  below = 0;
  pending_restore.reset();
  window.focus(words.read().focus);
  cx.notify();
}

void Cabwright::page(bool down, kit::Window& window, Cx& cx) {
  if (settings_open || !model || !model->selected) return;
  const bool thread = model->selected->is<S::Conversation>() || model->selected->is<S::Yard>();
  kit::ScrollHandle& scroll = thread ? talk_scroll : board_scroll;
  const float line = window.rem_size() * 1.5f;
  const float step = std::max(0.0f, scroll.viewport().h - 2 * line);
  const float at = scroll.offset().y + (down ? -step : step);
  scroll.set_offset({scroll.offset().x, std::clamp(at, -scroll.max_offset().y, 0.0f)});
  pending_restore.reset();
  cx.notify();
}

void Cabwright::copy(kit::Window& window, Cx& cx) {
  // A masked line's text never reaches the clipboard, whatever else is selected.
  for (const auto* line : {&secret_line, &add_password, &voice_key_line}) {
    if (line->read().focus.is_focused(window)) return;
  }
  const std::string text = selection.read().selected_text();
  if (text.empty()) return;
  // As drawn: no control or bidi character reaches a terminal it is pasted into.
  cx.app().clipboard().write_text(model::plain(text));
}

std::optional<std::pair<std::string, model::Target>> Cabwright::open() const {
  if (!model || !model->selected) return std::nullopt;
  const auto* c = model->selected->as<S::Conversation>();
  if (c == nullptr) return std::nullopt;
  auto target = model->target();
  if (!target) return std::nullopt;
  return std::pair{c->name, *target};
}

}  // namespace window

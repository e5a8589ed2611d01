#include <algorithm>

#include "kit/list_extent.h"
#include "kit/scroll_state.h"

namespace kit {

ScrollHandle::ScrollHandle() : s_(std::make_shared<State>()) {}

Point ScrollHandle::offset() const { return s_->offset; }

void ScrollHandle::set_offset(Point p) {
  s_->offset = {std::min(0.f, p.x), std::min(0.f, p.y)};
  s_->offset_set = true;
  s_->to_end = false;
  s_->to_item.reset();
}

Point ScrollHandle::max_offset() const { return s_->max; }

void ScrollHandle::scroll_to_top() { set_offset({0, 0}); }

void ScrollHandle::scroll_to_end() {
  s_->to_end = true;
  s_->to_item.reset();
  s_->offset_set = false;
  if (!s_->is_list) s_->offset.y = -s_->max.y;
}

void ScrollHandle::scroll_to_item(std::size_t index, float into) {
  s_->to_item = index;
  s_->to_item_into = std::max(0.f, into);
  s_->to_end = false;
  s_->offset_set = false;
}

void ScrollHandle::reveal_item(std::size_t index) {
  s_->reveal = index;
  s_->to_end = false;
}

std::optional<std::size_t> ScrollHandle::first_visible() const {
  for (std::size_t k = 0; k < s_->items.size(); ++k) {
    if (s_->items[k].bottom() > s_->viewport.y + 0.01f) return s_->first_index + k;
  }
  return std::nullopt;
}

std::optional<Rect> ScrollHandle::bounds_for_item(std::size_t index) const {
  if (index < s_->first_index) return std::nullopt;
  std::size_t k = index - s_->first_index;
  if (k >= s_->items.size()) return std::nullopt;
  return s_->items[k];
}

Rect ScrollHandle::viewport() const { return s_->viewport; }

std::size_t ScrollHandle::item_count() const { return s_->count; }

void ScrollHandle::splice(std::size_t at, std::size_t removed, std::size_t inserted) {
  auto& h = s_->heights;
  at = std::min(at, h.size());
  removed = std::min(removed, h.size() - at);
  h.splice(at, removed, inserted);
  // The view stays on the item it showed.
  if (s_->anchor >= at + removed) {
    s_->anchor = s_->anchor - removed + inserted;
  } else if (s_->anchor >= at) {
    s_->anchor = at;
    s_->anchor_off = 0;
  }
  s_->count = h.size();
}

void ScrollHandle::reset(std::size_t count) {
  s_->heights.assign(count);
  s_->count = count;
  s_->anchor = 0;
  s_->anchor_off = 0;
}

float list_extent(const ScrollHandle& handle, std::size_t count) {
  const auto& st = *handle.state();
  const std::size_t known = std::min(count, st.heights.size());
  return static_cast<float>(st.heights.sum(known, st.estimate) +
                            static_cast<double>(count - known) * st.estimate);
}

}  // namespace kit

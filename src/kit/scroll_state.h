// The shared state behind a ScrollHandle (internal to the kit).
#pragma once

#include <optional>
#include <vector>

#include "kit/element.h"
#include "kit/heights.h"

namespace kit {

struct ScrollHandle::State {
  Point offset;
  Point max;
  Rect viewport;
  std::vector<Rect> items;  // window points, items[k] is item first_index + k
  std::size_t first_index = 0;
  std::size_t count = 0;
  std::optional<std::size_t> to_item;
  std::optional<std::size_t> reveal;
  float to_item_into = 0;
  bool to_end = false;
  bool offset_set = false;
  // A virtual list: its item heights, the item at the top of the view and how far the view's
  // top is into it.
  bool is_list = false;
  Heights heights;
  float measured_width = -1;
  float estimate = 32;
  std::size_t anchor = 0;
  float anchor_off = 0;
};

}  // namespace kit

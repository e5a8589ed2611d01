// The layout pass (internal to the kit).
#pragma once

#include <functional>
#include <unordered_map>

#include "kit/element.h"
#include "kit/text.h"

namespace kit::detail {

struct LayoutCx {
  TextSystem& text;
  float rem;
  // The kept state of an element id (scroll offsets of boxes without a handle); may be empty.
  std::function<Point*(std::uint64_t key)> scroll_of;
  std::unordered_map<std::uint64_t, int> id_counts;
};

void assign_keys(Node& n, std::uint64_t scope, LayoutCx& cx);
void layout_root(Node& root, Rect r, LayoutCx& cx);
ResolvedText resolve_text(const TextStyle& t, float rem);
void translate(Node& n, Point d);

}  // namespace kit::detail

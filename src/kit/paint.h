// Painting one element (internal to the kit).
#pragma once

#include <optional>

#include "kit/element.h"

class QPainter;

namespace kit::detail {
void paint_node(QPainter& p, const Node& n, const Style& s, float opacity);
// The thumb of a scroll bar along the right edge of `box`, for a view `view` points tall at
// `offset` (0 to -max) into content `max` points taller than the view; none without overflow.
std::optional<Rect> scroll_thumb(Rect box, float view, float offset, float max);
void paint_scroll_thumb(QPainter& p, Rect thumb);
}  // namespace kit::detail

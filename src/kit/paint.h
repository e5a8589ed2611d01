// Painting one element (internal to the kit).
#pragma once

#include "kit/element.h"

class QPainter;

namespace kit::detail {
void paint_node(QPainter& p, const Node& n, const Style& s, float opacity);
}

// Bringing a drawn element into view: its nearest scrolled box is moved so that it shows.
#pragma once

#include <string_view>

#include "kit/geometry.h"

namespace kit {

class Window;

// Scrolls the nearest scrolled box around the drawn element with this id so that the element
// shows, its top first when it is taller than the box; false when no such element is drawn.
bool reveal(Window& window, std::string_view id);

// The vertical offset of a scrolled box whose inner box is `inner` that brings `child` (at its
// unscrolled place) wholly into view from `offset`, moving as little as it takes: its top
// shows first when it is taller than the box.
float revealing(const Rect& child, const Rect& inner, float offset);

}  // namespace kit

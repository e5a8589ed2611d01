// Bringing a drawn element into view: its nearest scrolled box is moved so that it shows.
#pragma once

#include <string_view>

namespace kit {

class Window;

// Scrolls the nearest scrolled box around the drawn element with this id so that the element
// shows, its top first when it is taller than the box; false when no such element is drawn.
bool reveal(Window& window, std::string_view id);

}  // namespace kit

// A name cut in its middle to fit a width, so that its end (a file's extension) shows.
#pragma once

#include <string>

namespace kit {
class Window;
}

namespace window::ui {

// The text as drawn at `size` rems in the window's font, shortened with "…" in its middle to
// fit `width` points; whole when it fits.
std::string cut_middle(kit::Window& window, const std::string& text, float size, float width);

}  // namespace window::ui

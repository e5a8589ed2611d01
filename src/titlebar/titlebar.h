// What a press on the window's own title strip does, since the strip is drawn by us and
// not by the window manager.
#pragma once

#include <cstdint>

namespace kit {
class App;
class Window;
}  // namespace kit

namespace titlebar {

enum class Gesture : std::uint8_t {
  nothing = 0,
  drag = 1,
  double_click = 2,
};

// Carries out the gesture on the window: a drag hands the pressed pointer to the window
// manager's move, a double click toggles maximised. Only on the UI thread.
void perform(Gesture gesture, kit::Window& window, kit::App& app);

}  // namespace titlebar

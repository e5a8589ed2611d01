// The line as an element of its screen.
#pragma once

#include <optional>
#include <string>

#include "input/line.h"
#include "kit/window.h"

namespace input {

struct View {
  std::string id = "line";
  // The most the line grows to with its rows (points); past it, it scrolls to the caret.
  std::optional<float> max_height;
};

// The line's element: its text wrapped, the selection, the marked text underlined, the
// caret while it has the focus; it carries the key context "Line" and answers the input
// method.
kit::Node view(const kit::Entity<Line>& line, kit::Window& window, View v = {});

}  // namespace input

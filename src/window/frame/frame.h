// Pieces of the window's drawing shared by its parts: the layers of the overlays and the
// sizes of the furniture.
#pragma once

#include <string>

#include "kit/element.h"
#include "model/effect.h"
#include "theme/palette.h"

namespace window::frame {

// The title strip's height, and how far a press moves (squared) before it drags.
inline constexpr float STRIP = 32.0f;
inline constexpr float DRAG_SQUARED = 9.0f;

// Over the content, from the lowest: first what floats within the content over the rows
// drawn after it (a letter's reaction row); then the overlays, where what Escape closes
// first is drawn on top.
enum Layer : int { Float = 1, Stop = 2, Image = 3, Switcher = 4, Screen = 5, Feedback = 6, About = 7, Keys = 8 };

// The mode of a rail tile, as its index, and back.
inline std::uint8_t mode_index(model::Mode m) { return static_cast<std::uint8_t>(m); }

// The yard's title as the chip shows it.
kit::Node muted(std::string text, const theme::Palette& p);

}  // namespace window::frame

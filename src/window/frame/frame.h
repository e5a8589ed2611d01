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

// Over the content, from the lowest: what Escape closes first is drawn on top.
enum Layer : int { Stop = 1, Image = 2, Switcher = 3, Screen = 4, Feedback = 5, About = 6, Keys = 7 };

// The mode of a rail tile, as its index, and back.
inline std::uint8_t mode_index(model::Mode m) { return static_cast<std::uint8_t>(m); }

// The yard's title as the chip shows it.
kit::Node muted(std::string text, const theme::Palette& p);

}  // namespace window::frame

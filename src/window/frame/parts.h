// The frame's own parts, each drawn from the window's state.
#pragma once

#include "kit/element.h"
#include "theme/palette.h"
#include "window/cabwright.h"

namespace window::frame {

// The rail: a tile per mode with what waits there, the settings tile and, with a
// project, the feedback tile.
kit::Node rail_column(Cabwright& w, const theme::Palette& p, kit::Window& window, Cabwright::Cx& cx);
// The top 32 points of the talk column: the application menu's button and the yard chip.
kit::Node title_strip(Cabwright& w, const theme::Palette& p, kit::Window& window, Cabwright::Cx& cx);
// The yard's one-line notice at the foot of the talk column.
kit::Node notice_line(const Cabwright& w, const theme::Palette& p);
// The overlays the frame draws itself.
kit::Node stop_layer(Cabwright& w, const theme::Palette& p, Cabwright::Cx& cx);
kit::Node screen_layer(Cabwright& w, const theme::Palette& p, Cabwright::Cx& cx);
kit::Node about_layer(Cabwright& w, const theme::Palette& p, Cabwright::Cx& cx);
kit::Node keys_layer(Cabwright& w, const theme::Palette& p, kit::Window& window, Cabwright::Cx& cx);

}  // namespace window::frame

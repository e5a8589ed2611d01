// Click handlers of the timetable's drawings: each holds a weak handle of the window's state
// and runs one operation on it, after the click, with the window it happened in.
#pragma once

#include <utility>

#include "window/cabwright.h"

namespace window::board {

// Runs `step(Cabwright&, kit::Window&, Cx&)` on a click.
template <class Step>
kit::ClickHandler on_click_do(Cabwright::Cx& cx, Step step) {
  return [weak = cx.weak(), step = std::move(step)](const kit::ClickEvent&, kit::Window& win, kit::App&) {
    weak.update([&](Cabwright& c, Cabwright::Cx& cx) { step(c, win, cx); });
  };
}

// A click selects the row.
inline kit::ClickHandler selecting(Cabwright::Cx& cx, model::Selected row) {
  return on_click_do(cx, [row = std::move(row)](Cabwright& c, kit::Window&, Cabwright::Cx& cx) { c.select(row, cx); });
}

}  // namespace window::board

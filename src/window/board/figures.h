// The Panel's summary figures and words, kept per change of the shown yard: the Panel's
// head and the Departures' banner draw them every frame, and each is a walk over every bead
// and arrival of the yard.
#pragma once

#include <cstdint>
#include <memory>

#include "model/model.h"
#include "window/list/kept.h"

namespace window::board {

// `shown`: `m` is the shown yard's model, whose figures are kept in `kept`.
std::shared_ptr<const list::PanelFigures> panel_figures(std::shared_ptr<list::Kept>& kept, std::uint64_t changes,
                                                        bool shown, const model::Model& m);

}  // namespace window::board

// Pure pieces of the switcher's rows: a yard's mark colour and its count tile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "window/state/counts.h"

namespace window::yards {

// One of three colours by the name's 64-bit FNV-1a hash modulo 3 (an empty name takes the
// third), in the dark or the light set; 0xrrggbb.
std::uint32_t mark_colour(std::string_view name, bool dark);

// The count tile: open decisions plus unread mail, and the line of the non-zero counts of
// decisions, mail and notices ("nothing waiting" when none).
std::pair<std::uint64_t, std::string> tile_of(const state::Counts& c);

}  // namespace window::yards

// A yard's mark in the switcher's rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace window::yards {

// One of three colours by the name's 64-bit FNV-1a hash modulo 3 (an empty name takes the
// third), in the dark or the light set; 0xrrggbb.
std::uint32_t mark_colour(std::string_view name, bool dark);

}  // namespace window::yards

// The desktop's appearance as the system reports it: light or dark.
#pragma once

#include <cstdint>

namespace theme {

enum class Appearance : std::uint8_t { Light, Dark };

}  // namespace theme

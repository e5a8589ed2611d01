// A picture as a yard keeps one for a letter: a PNG of a real size, drawn in code.
#pragma once

#include <cstdint>
#include <string>

namespace support {

// A PNG of `width` by `height` pixels (RGB): a window's screenshot of a terminal, with a
// title bar, lines of text as bars and a coloured panel, so that "full size" shows a picture.
std::string sample_picture(std::uint32_t width = 960, std::uint32_t height = 600);

}  // namespace support

// The QR code of a phone pairing, as a grey PNG.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace window::asks {

// Level M, the smallest version that holds the text, a 4-module quiet zone and the largest
// whole module that keeps the image within 240 pixels. None when the text does not encode
// (or holds a NUL, which the encoder would take as its end). Kept by text.
std::optional<std::string> qr_png(std::string_view text);

}  // namespace window::asks

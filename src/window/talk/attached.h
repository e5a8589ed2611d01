// The picture of an attached file: decoded off the UI thread when its bytes are an image
// format the window draws, whether the file was dropped or pasted, onto a draft or a card.
#pragma once

#include <cstdint>
#include <string>

#include "window/cabwright.h"

namespace window::talk {

void picture_of_attached(Cabwright& w, std::uint64_t id, const std::string& bytes, Cabwright::Cx& cx);

}  // namespace window::talk

// The colours the line and the selectable texts draw with: the palette of the application's
// look under the system's appearance.
#pragma once

#include "kit/app.h"
#include "kit/geometry.h"
#include "theme/palette.h"

namespace input {

const theme::Palette& palette(kit::App& app);

}  // namespace input

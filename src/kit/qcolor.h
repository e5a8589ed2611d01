// The one step from the kit's colour to Qt's, taken as it paints (internal to the kit).
#pragma once

#include <QColor>

#include "kit/geometry.h"

namespace kit::detail {

inline QColor qcolor(Color c) { return QColor(c.r, c.g, c.b, c.a); }

}  // namespace kit::detail

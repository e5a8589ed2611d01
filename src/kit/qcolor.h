// The one step from the kit's colour to Qt's, taken as it paints (internal to
// the kit).
#pragma once

#include <QBrush>
#include <QColor>
#include <QPen>

#include "kit/geometry.h"

namespace kit::detail {

inline QColor qcolor(Color c) { return QColor(c.r, c.g, c.b, c.a); }

// A solid pen of a colour and width, and a brush of a colour, made once and
// shared after: QPainter::setPen(QColor) and setBrush(QColor) make a new one,
// and so allocate, each time. `mitre`: mitred joins instead of Qt's bevelled
// ones.
const QPen &pen(Color c, float width = 1, bool mitre = false);
const QBrush &brush(Color c);

}  // namespace kit::detail

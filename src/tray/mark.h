// The tray mark: a piece of track, black on transparency, carried in the program.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

#include <string>

#include "util/result.h"

namespace tray {

// The mark's PNG bytes as carried (128 by 128, RGBA).
QByteArray mark();
// The mark recoloured white (each colour channel 255 minus itself, alpha kept), as PNG
// bytes; the image library's sentence when it cannot be made.
util::Result<QByteArray> white();
// The icon of a decoded mark with `title` drawn as a small count at its lower right; none
// for a null image.
QIcon drawn(QImage mark, const std::string& title, bool light);

}  // namespace tray

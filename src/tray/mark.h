// The tray mark: a piece of track, black on transparency, carried in the program as the
// build drew it (raw pixels, so that showing the tray item decodes nothing).
#pragma once

#include <QIcon>
#include <QImage>

#include <string>

namespace tray {

// The side of the carried mark, in pixels.
inline constexpr int MARK_SIDE = 128;

// The mark as carried: premultiplied ARGB; null when the program carries none.
QImage mark();
// The mark recoloured white: each colour channel the opposite of its own, alpha kept.
QImage white(const QImage& mark);
// The icon of a mark with `title` drawn as a small count at its lower right; none for a
// null image.
QIcon drawn(QImage mark, const std::string& title, bool light);

}  // namespace tray

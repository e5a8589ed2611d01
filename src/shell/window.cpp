#include "shell/window.h"

#include <algorithm>

namespace shell {

const WindowOptions& window_options() {
  static const WindowOptions options{"cabwright", QSize(960, 640), QSize(624, 360), "cabwright", true, true};
  return options;
}

QRect centred(const QSize& size, const QRect& screen) {
  // On a screen smaller than the window its top-left corner stays on the screen, so the
  // title strip can still be reached.
  const int x = screen.x() + std::max(0, (screen.width() - size.width()) / 2);
  const int y = screen.y() + std::max(0, (screen.height() - size.height()) / 2);
  return QRect(QPoint(x, y), size);
}

}  // namespace shell

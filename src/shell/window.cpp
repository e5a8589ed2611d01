#include "shell/window.h"

namespace shell {

const WindowOptions& window_options() {
  static const WindowOptions options{"cabwright", QSize(960, 640), QSize(624, 360), "cabwright", true, true};
  return options;
}

QRect centred(const QSize& size, const QRect& screen) {
  const int x = screen.x() + (screen.width() - size.width()) / 2;
  const int y = screen.y() + (screen.height() - size.height()) / 2;
  return QRect(QPoint(x, y), size);
}

}  // namespace shell

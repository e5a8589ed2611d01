// The one window's fixed options and how it is placed.
#pragma once

#include <QRect>
#include <QSize>

#include <string>

namespace shell {

struct WindowOptions {
  std::string title;
  QSize size;     // in device-independent pixels
  QSize minimum;
  std::string app_id;
  bool focus = true;  // takes the keyboard when it opens
  bool shown = true;
};

const WindowOptions& window_options();

// A frame of the given size centred on the screen's area left by its panels; on a
// smaller screen it starts at the area's top or left edge.
QRect centred(const QSize& size, const QRect& screen);

}  // namespace shell

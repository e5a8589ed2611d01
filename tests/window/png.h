// A small red PNG, as a yard's blob or a pasted picture would carry one.
#pragma once

#include <QBuffer>
#include <QImage>

#include <string>

namespace window::test {

inline std::string png(int w = 4, int h = 3) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(Qt::red);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes.toStdString();
}

}  // namespace window::test

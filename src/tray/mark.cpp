#include "tray/mark.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace tray {

QByteArray mark() {
  QFile file(QStringLiteral(":/cabwright/tray-mark.png"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

util::Result<QByteArray> white() {
  QByteArray bytes = mark();
  QBuffer in(&bytes);
  QImageReader reader(&in, "PNG");
  QImage image = reader.read();
  if (image.isNull()) return util::err("the tray mark could not be read: " + reader.errorString().toStdString());
  image = image.convertToFormat(QImage::Format_RGBA8888);
  for (int y = 0; y < image.height(); ++y) {
    uchar* line = image.scanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      for (int c = 0; c < 3; ++c) line[x * 4 + c] = static_cast<uchar>(255 - line[x * 4 + c]);
    }
  }
  QByteArray out;
  QBuffer buffer(&out);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    return util::err(std::string("the white tray mark could not be written as PNG"));
  }
  return out;
}

QIcon drawn(QImage image, const std::string& title, bool light) {
  if (image.isNull()) return {};
  if (!title.empty()) {
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF badge(image.width() * 0.42, image.height() * 0.42, image.width() * 0.58, image.height() * 0.58);
    // The count sits on a disc of the mark's own colour, in the other colour, with a ring
    // of clear ground so it stands apart from the track.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(badge.adjusted(-6, -6, 6, 6));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(Qt::NoPen);
    p.setBrush(light ? Qt::white : Qt::black);
    p.drawEllipse(badge);
    QFont font;
    font.setBold(true);
    font.setPixelSize(static_cast<int>(badge.height() * (title.size() > 2 ? 0.42 : 0.62)));
    p.setFont(font);
    p.setPen(light ? Qt::black : Qt::white);
    p.drawText(badge, Qt::AlignCenter, QString::fromStdString(title.size() > 3 ? title.substr(0, 2) + "…" : title));
  }
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace tray

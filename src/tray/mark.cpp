#include "tray/mark.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "dock/dock.h"

namespace tray {

QImage mark() { return dock::carried_image(MARK_SIDE, QStringLiteral(":/cabwright/tray/%1.argb").arg(MARK_SIDE)); }

QImage white(const QImage& mark) {
  QImage image = mark.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Premultiplied, the opposite of a channel c under alpha a is a - c.
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = line[x];
      const int a = qAlpha(p);
      line[x] = qRgba(a - qRed(p), a - qGreen(p), a - qBlue(p), a);
    }
  }
  return image;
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

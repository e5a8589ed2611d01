// Build tool: draws the program's icon at the sizes desktops show, from the one source
// image, so that the program carries them ready and neither decodes nor scales at start.
//   scale_icon SOURCE.png OUT_DIR SIZE...
// writes OUT_DIR/SIZE.argb for each size: SIZE by SIZE pixels, row by row, each a 32-bit
// premultiplied ARGB word in this machine's byte order (what a Qt pixmap holds; the tool
// runs where the program is built for).
#include <QFile>
#include <QImage>
#include <QString>

#include "dock/icon_tool.h"

namespace {

bool write(const QImage& image, const QString& path) {
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const char*>(image.constScanLine(y));
    const qint64 bytes = static_cast<qint64>(image.width()) * 4;
    if (out.write(row, bytes) != bytes) return false;
  }
  return out.flush();
}

}  // namespace

int main(int argc, char** argv) {
  return dock::tool::draw_sizes("scale_icon", argc, argv, [](const QImage& scaled, const QString& out, const QString& side) {
    return write(scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied), out + QLatin1Char('/') + side + QStringLiteral(".argb"));
  });
}

// Build tool: draws the program's icon at the sizes desktops show, from the one source
// image, so that the program carries them ready and neither decodes nor scales at start.
//   scale_icon SOURCE.png OUT_DIR SIZE...
// writes OUT_DIR/SIZE.argb for each size: SIZE by SIZE pixels, row by row, each a 32-bit
// premultiplied ARGB word in this machine's byte order (what a Qt pixmap holds; the tool
// runs where the program is built for).
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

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
  if (argc < 4) {
    std::fputs("usage: scale_icon SOURCE.png OUT_DIR SIZE...\n", stderr);
    return 2;
  }
  QImage source;
  if (!source.load(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "scale_icon: cannot read %s\n", argv[1]);
    return 1;
  }
  const QString out = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const QImage scaled = source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (size <= 0 || scaled.size() != QSize(size, size) ||
        !write(scaled, out + QLatin1Char('/') + QString::number(size) + QStringLiteral(".argb"))) {
      std::fprintf(stderr, "scale_icon: cannot write size %s\n", argv[i]);
      return 1;
    }
  }
  return 0;
}

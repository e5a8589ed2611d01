#pragma once
// What the icon's build tools share: `TOOL SOURCE.png OUT SIZE...` reads the one source
// image and hands `write` the icon drawn at each size, square, with the size as written.
// A failure is said in one line; the exit code is 2 for a wrong call, 1 for a failure.
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace dock::tool {

template <class Write>
int draw_sizes(const char* tool, int argc, char** argv, Write write) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s SOURCE.png OUT_DIR SIZE...\n", tool);
    return 2;
  }
  QImage source;
  if (!source.load(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "%s: cannot read %s\n", tool, argv[1]);
    return 1;
  }
  const QString out = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const QImage scaled = source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size <= 0 || scaled.size() != QSize(size, size) || !write(scaled, out, QString::number(size))) {
      std::fprintf(stderr, "%s: cannot write size %s\n", tool, argv[i]);
      return 1;
    }
  }
  return 0;
}

}  // namespace dock::tool

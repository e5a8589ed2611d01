// Build tool: draws the program's icon for the desktop's icon theme, from the one source
// image, at the sizes the window carries.
//   theme_icons SOURCE.png THEME_DIR SIZE...
// writes THEME_DIR/SIZExSIZE/apps/cabwright.png for each size, as the hicolor theme lays
// its icons out.
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: theme_icons SOURCE.png THEME_DIR SIZE...\n", stderr);
    return 2;
  }
  QImage source;
  if (!source.load(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "theme_icons: cannot read %s\n", argv[1]);
    return 1;
  }
  const QString theme = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const QString side = QString::number(size);
    const QString folder = theme + QLatin1Char('/') + side + QLatin1Char('x') + side + QStringLiteral("/apps");
    const QImage scaled = source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size <= 0 || scaled.size() != QSize(size, size) || !QDir().mkpath(folder) ||
        !scaled.save(folder + QStringLiteral("/cabwright.png"), "PNG")) {
      std::fprintf(stderr, "theme_icons: cannot write size %s\n", argv[i]);
      return 1;
    }
  }
  return 0;
}

// Build tool: draws the program's icon for the desktop's icon theme, from the one source
// image, at the sizes the window carries.
//   theme_icons SOURCE.png THEME_DIR SIZE...
// writes THEME_DIR/SIZExSIZE/apps/cabwright.png for each size, as the hicolor theme lays
// its icons out.
#include <QDir>
#include <QImage>
#include <QString>

#include "dock/icon_tool.h"

int main(int argc, char** argv) {
  return dock::tool::draw_sizes("theme_icons", argc, argv, [](const QImage& scaled, const QString& theme, const QString& side) {
    const QString folder = theme + QLatin1Char('/') + side + QLatin1Char('x') + side + QStringLiteral("/apps");
    return QDir().mkpath(folder) && scaled.save(folder + QStringLiteral("/cabwright.png"), "PNG");
  });
}

// The text gallery in a real window. `--shot FILE` saves the screen as seen after two
// seconds and quits (for looking at it under a virtual X server).
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <string>

#include "gallery.h"
#include "input/keys.h"
#include "kit/qt.h"

int main(int argc, char** argv) {
  QGuiApplication qapp(argc, argv);
  kit::App app(kit::qt_platform());
  input::bind_keys(app);
  kit::WindowOptions o;
  o.title = "text gallery";
  o.size = kit::Size{960, 720};
  auto w = app.open_window<text_gallery::Gallery>(
      o, [](kit::Window& win, kit::App& a) {
        auto g = text_gallery::Gallery::make(a);
        win.defer_focus(g.read().words.read().focus);
        return g;
      });
  if (!w) {
    std::fprintf(stderr, "text gallery: the window could not be opened: %s\n", w.error().c_str());
    return 1;
  }
  if (argc == 3 && std::string(argv[1]) == "--shot") {
    const QString path = QString::fromLocal8Bit(argv[2]);
    QTimer::singleShot(2000, [&app, path] {
      QGuiApplication::primaryScreen()->grabWindow(0).save(path, "PNG");
      app.quit();
    });
  }
  auto closed = app.on_window_closed([&] {
    if (app.windows().empty()) app.quit();
  });
  return kit::run(app);
}

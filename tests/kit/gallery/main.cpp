// The gallery in a real window.
#include <QGuiApplication>

#include <cstdio>

#include "gallery/gallery.h"
#include "kit/qt.h"

int main(int argc, char** argv) {
  QGuiApplication qapp(argc, argv);
  kit::App app(kit::qt_platform());
  kit::WindowOptions o;
  o.title = "kit gallery";
  o.min_size = kit::Size{624, 360};
  auto w = app.open_window<gallery::Gallery>(o, [](kit::Window&, kit::App& a) { return gallery::Gallery::make(a); });
  if (!w) {
    std::fprintf(stderr, "gallery: the window could not be opened: %s\n", w.error().c_str());
    return 1;
  }
  auto closed = app.on_window_closed([&] {
    if (app.windows().empty()) app.quit();
  });
  return kit::run(app);
}

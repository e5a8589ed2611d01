// The reference for cabwright's start-up: a bare Qt widget window of the same size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare"));
  window.resize(960, 640);
  window.show();
  return QApplication::exec();
}

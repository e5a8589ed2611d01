#include "shell/plain.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRasterWindow>

#include <map>

namespace shell {
namespace {

// Until the window's state exists its root view is a blank of the window's colour.
class Placeholder : public QRasterWindow {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), size()), QColor(0x1c, 0x1f, 0x24));
  }
};

// Ctrl+Q wherever the keyboard is.
class QuitKey : public QObject {
 public:
  explicit QuitKey(std::function<void()> quit) : quit_(std::move(quit)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Q && key->modifiers() == Qt::ControlModifier) {
        quit_();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> quit_;
};

std::map<std::string, std::function<void()>>& handlers() {
  static std::map<std::string, std::function<void()>> table;
  return table;
}

}  // namespace

Launch plain_launch() {
  Launch launch;
  launch.bind_quit = [](std::function<void()> quit) {
    auto* app = QCoreApplication::instance();
    if (app == nullptr) return;
    handlers()[QUIT] = quit;
    app->installEventFilter(new QuitKey([] { handlers()[QUIT](); }));
  };
  launch.dispatch = [](const std::string& action) {
    auto found = handlers().find(action);
    if (found != handlers().end() && found->second) found->second();
  };
  launch.open = [](const WindowOptions& options, const QRect& frame) -> util::Result<QWindow*> {
    auto* window = new Placeholder;
    window->setTitle(QString::fromStdString(options.title));
    window->setMinimumSize(options.minimum);
    window->setGeometry(frame);
    window->create();
    if (window->handle() == nullptr) {
      delete window;
      return util::err("the platform made no window");
    }
    if (options.shown) window->show();
    if (options.focus) window->requestActivate();
    return static_cast<QWindow*>(window);
  };
  return launch;
}

}  // namespace shell

#include "titlebar/titlebar.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QThread>
#include <QWindow>

namespace titlebar {
namespace {

bool on_ui_thread() {
  auto* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

void drag(QWindow* window) {
  if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
  if (!window->startSystemMove()) return;
  // The window manager keeps the release for itself, so the strip would think the button
  // still held; tell it the press is over, away from anything it could click.
  const QPointF away(-1, -1);
  QMouseEvent release(QEvent::MouseButtonRelease, away, window->mapToGlobal(away), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &release);
}

void toggle_maximised(QWindow* window) {
  if (window->windowStates() & Qt::WindowMaximized) {
    window->showNormal();
  } else {
    window->showMaximized();
  }
}

}  // namespace

void perform(Gesture gesture, QWindow* window) {
  if (window == nullptr || !on_ui_thread()) return;
  switch (gesture) {
    case Gesture::nothing:
      return;
    case Gesture::drag:
      drag(window);
      return;
    case Gesture::double_click:
      toggle_maximised(window);
      return;
  }
}

}  // namespace titlebar

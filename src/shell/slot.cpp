#include "shell/slot.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

namespace shell {

void bring_forward(QWindow* window) {
  auto* app = QCoreApplication::instance();
  if (window == nullptr || app == nullptr || QThread::currentThread() != app->thread()) return;
  // Not show(), which would also undo a maximised state.
  if (window->windowStates() & Qt::WindowMinimized) {
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
  }
  if (!window->isVisible()) window->setVisible(true);
  window->raise();
  window->requestActivate();
}

void reopen(const WindowSlot& slot, const std::string& token) {
  if (!slot || !slot->has_value()) return;
  // Qt's Wayland platform takes the token for its next activation from the environment.
  if (!token.empty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
  }
  bring_forward(slot->value().data());
}

}  // namespace shell

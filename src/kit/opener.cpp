#include "kit/opener.h"

#include <QDesktopServices>
#include <QUrl>

#include "kit/app.h"

namespace kit {

void open_url(App& app, const std::string& url) {
  if (const Opener* o = app.global<Opener>(); o && o->open) {
    o->open(url);
    return;
  }
  if (app.platform().headless()) return;
  QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

}  // namespace kit

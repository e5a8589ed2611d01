#include "tray/tray.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QDBusConnection>
#include <QThread>

#include <cstdlib>
#include <optional>

#include "dock/dock.h"
#include "tray/mark.h"
#include "tray/watch.h"

namespace tray {

namespace {

bool on_ui_thread() {
  auto* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace

class Tray::Item {
 public:
  Item(kit::Sender<Chosen> chosen, bool light) : chosen_(std::move(chosen)), light_(light) {
    icon_.setContextMenu(&menu_);
    // A left click (or a host's activation) brings the window forward.
    QObject::connect(&icon_, &QSystemTrayIcon::activated, &icon_, [this](QSystemTrayIcon::ActivationReason why) {
      if (why == QSystemTrayIcon::Trigger) chosen_.send(Chosen{Chosen::Show{}});
    });
  }
  ~Item() { icon_.hide(); }

  void say(const Said& said) {
    title_ = said.title;
    icon_.setToolTip(QString::fromStdString(tooltip(said.title)));
    menu_.clear();
    for (const auto& row : said.rows) {
      add(row.text, Chosen{Chosen::Yard{row.yard}});
    }
    if (!said.rows.empty()) menu_.addSeparator();
    add("Show window", Chosen{Chosen::Show{}});
    add("Quit cabwright", Chosen{Chosen::Quit{}});
    paint();
    icon_.show();
  }

  void show(bool light) {
    light_ = light;
    paint();
  }

  QSystemTrayIcon* icon() { return &icon_; }
  QMenu* menu() { return &menu_; }

 private:
  void add(const std::string& text, Chosen chosen) {
    // Where a tray host shows the menu, Qt has given it a platform menu that it exports
    // over D-Bus, with the host's own reading of the text; else Qt draws it.
    const bool exported = menu_.platformMenu() != nullptr;
    QAction* action = menu_.addAction(QString::fromStdString(exported ? exported_menu_text(text) : menu_text(text)));
    QObject::connect(action, &QAction::triggered, &menu_, [this, chosen = std::move(chosen)] { chosen_.send(chosen); });
  }

  // The mark of each look is made once: a change of what the tray says draws only its
  // count anew.
  void paint() {
    std::optional<QImage>& kept = light_ ? white_ : black_;
    if (!kept) kept = light_ ? white(mark()) : mark();
    QIcon drawn_icon = drawn(*kept, title_, light_);
    if (!drawn_icon.isNull()) icon_.setIcon(drawn_icon);
  }

  kit::Sender<Chosen> chosen_;
  QMenu menu_;
  QSystemTrayIcon icon_;
  std::string title_;
  bool light_;
  std::optional<QImage> black_, white_;
};

Tray::Tray(kit::Sender<Chosen> chosen) : chosen_(std::move(chosen)) {
  if (!on_ui_thread() || !dock::session_bus_known([](const char* name) { return std::getenv(name); })) return;
  // A watcher that comes, or comes back, gets the item anew: its registry starts empty.
  watch_ = std::make_unique<Watch>(QDBusConnection::sessionBus(), [this] { renew(); });
}
Tray::~Tray() = default;

void Tray::say(std::optional<Said> said) {
  if (!said) {
    item_.reset();
    last_.reset();
    return;
  }
  if (last_ == said && item_) return;
  // The item lives on the UI thread only; what is said is kept all the same.
  if (!item_ && on_ui_thread() && shown_somewhere()) item_ = std::make_unique<Item>(chosen_, light());
  if (item_) item_->say(*said);
  last_ = std::move(said);
}

// Qt chooses between its D-Bus item and the XEmbed one when it first makes an item, once
// for the process: no item is made while no host could show it, so that a host that
// starts later still gets the D-Bus item.
bool Tray::shown_somewhere() const { return !watch_ || watch_->hosted() || xembed_tray(); }

void Tray::renew() {
  if (!last_ || !on_ui_thread()) return;
  item_.reset();
  item_ = std::make_unique<Item>(chosen_, light());
  item_->say(*last_);
}

void Tray::show(theme::Look mark, kit::Appearance appearance) {
  mark_ = mark;
  appearance_ = appearance;
  if (item_) item_->show(light());
}

bool Tray::light() const {
  switch (mark_) {
    case theme::Look::Light:
      return true;
    case theme::Look::Dark:
      return false;
    case theme::Look::Auto:
      break;
  }
  return appearance_ == kit::Appearance::Dark;
}

bool Tray::hosted() const {
  // Qt is asked only once a watcher has a host: its first answer is kept for the process.
  if (watch_ && !watch_->hosted()) return xembed_tray();
  return QSystemTrayIcon::isSystemTrayAvailable();
}

QSystemTrayIcon* Tray::icon() const { return item_ ? item_->icon() : nullptr; }
QMenu* Tray::menu() const { return item_ ? item_->menu() : nullptr; }

}  // namespace tray

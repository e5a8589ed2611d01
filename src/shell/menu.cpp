#include "shell/menu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMetaObject>
#include <QPoint>

namespace shell {

const std::vector<MenuRow>& app_menu_rows() {
  static const std::vector<MenuRow> rows{
      {"About cabwright", OPEN_ABOUT},
      {},
      {"Settings\u2026", OPEN_SETTINGS},
      {},
      {"Quit cabwright", QUIT},
  };
  return rows;
}

AppMenu::AppMenu(Dispatch dispatch) : menu_(std::make_unique<QMenu>(QString::fromLatin1(MENU_NAME))) {
  auto shared = std::make_shared<Dispatch>(std::move(dispatch));
  for (const MenuRow& row : app_menu_rows()) {
    if (row.separator()) {
      menu_->addSeparator();
      continue;
    }
    QAction* action = menu_->addAction(QString::fromStdString(row.text));
    // No platform role: "Settings…" and "Quit" must not be moved or renamed by a style.
    action->setMenuRole(QAction::NoRole);
    const std::string name = row.action;
    QObject::connect(action, &QAction::triggered, menu_.get(), [menu = menu_.get(), shared, name] {
      // Queued so the action runs once the menu has closed, outside its event handling.
      QMetaObject::invokeMethod(menu, [shared, name] { (*shared)(name); }, Qt::QueuedConnection);
    });
  }
}

AppMenu::~AppMenu() = default;

void AppMenu::popup(const QPoint& global) { menu_->popup(global); }

void AppMenu::popup() { menu_->popup(QCursor::pos()); }

QMenu& AppMenu::menu() { return *menu_; }

}  // namespace shell

// The application menu: the same rows a macOS program has in its menu bar, opened here
// from the window's title strip.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QPoint;

namespace shell {

inline constexpr const char* OPEN_ABOUT = "cabwright::OpenAbout";
inline constexpr const char* OPEN_SETTINGS = "cabwright::OpenSettings";
inline constexpr const char* QUIT = "cabwright::Quit";

// One row: a text and the action it sends, or a separator (both empty).
struct MenuRow {
  std::string text;
  std::string action;

  bool separator() const { return text.empty() && action.empty(); }
  bool operator==(const MenuRow&) const = default;
};

// The menu's name and its five rows, in order.
inline constexpr const char* MENU_NAME = "cabwright";
const std::vector<MenuRow>& app_menu_rows();

// Sends an action by its name.
using Dispatch = std::function<void(const std::string& action)>;

// The menu built from the rows; choosing a row dispatches its action after the menu
// has closed.
class AppMenu {
 public:
  explicit AppMenu(Dispatch dispatch);
  ~AppMenu();
  AppMenu(const AppMenu&) = delete;
  AppMenu& operator=(const AppMenu&) = delete;

  // Opens the menu at a point of the screen.
  void popup(const QPoint& global);
  // Opens it under the pointer, as a click on the title strip does.
  void popup();

  QMenu& menu();

 private:
  std::unique_ptr<QMenu> menu_;
};

}  // namespace shell

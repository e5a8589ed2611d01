// What the tray item shows and what the operator picks in its menu. No Qt here.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tray {

// One row of the menu: its title, and the yard it opens.
struct Row {
  std::string text;
  std::string yard;
  bool operator==(const Row&) const = default;
};

// The item's title (the window puts the number of things waiting there, or nothing) and
// its yard rows in menu order.
struct Said {
  std::string title;
  std::vector<Row> rows;
  bool operator==(const Said&) const = default;
};

// What the operator picked, sent to the window.
struct Chosen {
  struct Yard {
    std::string name;
    bool operator==(const Yard&) const = default;
  };
  struct Show {
    bool operator==(const Show&) const = default;
  };
  struct Quit {
    bool operator==(const Quit&) const = default;
  };
  std::variant<Yard, Show, Quit> value;
  bool operator==(const Chosen&) const = default;
};

// A menu row's text for a menu Qt draws itself: "&" marks a mnemonic there, so it is
// doubled.
std::string menu_text(std::string_view text);
// A menu row's text for a menu Qt hands to the tray host over D-Bus (dbusmenu), so that
// the host shows `text` exactly. The host reads a lone "_" as a mnemonic and "__" as one
// underscore, so underscores are doubled. Qt turns the first "&" that does not end the
// text into "_" and leaves every other character as it is; a text holding "&" therefore
// gets one leading "&" for Qt to turn into a mnemonic mark before the first character,
// which shows nothing.
std::string exported_menu_text(std::string_view text);
// "cabwright · {title}", or "cabwright" with no title: a tray item shows no text beside
// its icon, so the title goes into the tooltip.
std::string tooltip(std::string_view title);

}  // namespace tray

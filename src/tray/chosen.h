// What the operator picked in the menu-bar item's menu. The item's menu sends these from
// its own callbacks; the window's task receives them on the UI thread.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace tray {

struct Chosen {
  // A yard's row, by the yard's name.
  struct Yard {
    std::string name;
    bool operator==(const Yard&) const = default;
  };
  // "Show window".
  struct Show {
    bool operator==(const Show&) const = default;
  };
  // "Quit cabwright".
  struct Quit {
    bool operator==(const Quit&) const = default;
  };

  using Value = std::variant<Yard, Show, Quit>;
  Value value;

  template <class T>
    requires std::is_constructible_v<Value, T&&>
  Chosen(T&& v) : value(std::forward<T>(v)) {}  // NOLINT: implicit by design

  template <class T>
  const T* as() const noexcept {
    return std::get_if<T>(&value);
  }
  bool operator==(const Chosen&) const = default;
};

}  // namespace tray

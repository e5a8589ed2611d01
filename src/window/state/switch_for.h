// Which yard home of this machine the open yard entry stands for.
// SEAM: yard management owns this type; it stands here until that lands.
#pragma once

#include <filesystem>
#include <variant>

namespace window::state {

struct SwitchFor {
  // Neither address nor socket: shuntr's usual home.
  struct UsualHome {};
  // A socket named "yard.sock" in this folder: "--home" with it.
  struct HomeFolder {
    std::filesystem::path folder;
  };
  // A socket of another name, or with no folder: nothing is driven.
  struct NoHome {};
  // The environment's yard, an unlisted name, or a yard at an address.
  struct NotHere {};
  std::variant<UsualHome, HomeFolder, NoHome, NotHere> value;

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(value);
  }
};

}  // namespace window::state

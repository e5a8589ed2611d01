// What a tray host shows of a dbusmenu label: a lone "_" marks the mnemonic and is not
// shown, "__" shows one "_".
#pragma once

#include <string>

namespace tray::test {

inline std::string shown_by_host(const std::string& label) {
  std::string out;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '_' && i + 1 < label.size() && label[i + 1] == '_') {
      out += '_';
      ++i;
    } else if (label[i] != '_') {
      out += label[i];
    }
  }
  return out;
}

}  // namespace tray::test

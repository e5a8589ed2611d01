// Element ids made of yard names. A name takes the place of one word of an id, so a blank or
// a backslash in it is written out ("\_", "\\"): "panel name a b c" would otherwise be both
// the depot "a b" with the flow "c" and the depot "a" with the flow "b c".
#pragma once

#include <string>
#include <string_view>

namespace window::board {

inline std::string id_part(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == ' ') {
      out += "\\_";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace window::board

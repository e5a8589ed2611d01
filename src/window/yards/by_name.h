// What the window keeps per yard name, moved as a yard is renamed, shown or removed.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace window::yards {

// The value kept under the name, taken out of the map; the empty value when there is none.
template <class T>
T take_from(std::map<std::string, T>& kept, const std::string& name) {
  auto it = kept.find(name);
  if (it == kept.end()) return {};
  T out = std::move(it->second);
  kept.erase(it);
  return out;
}

// The value kept under one name, kept under another from now on.
template <class T>
void move_key(std::map<std::string, T>& kept, const std::string& from, const std::string& to) {
  auto node = kept.extract(from);
  if (node.empty()) return;
  node.key() = to;
  kept.insert_or_assign(to, std::move(node.mapped()));
}

}  // namespace window::yards

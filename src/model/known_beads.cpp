#include "model/known_beads.h"

namespace model {

KnownBeads::KnownBeads(std::unordered_set<std::string> names) : names_(std::move(names)) {
  for (const std::string& k : names_) {
    const std::size_t at = k.find('@');
    // A name ending at its "@" names no yard.
    if (at == std::string::npos || at + 1 == k.size()) continue;
    auto [it, fresh] = bare_.try_emplace(k.substr(0, at), k);
    if (!fresh) it->second.clear();
  }
}

std::optional<std::string> KnownBeads::resolve(std::string_view name) const {
  std::string n(name);
  if (names_.contains(n)) return n;
  if (name.find('@') != std::string_view::npos) return std::nullopt;
  auto it = bare_.find(n);
  if (it == bare_.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

}  // namespace model

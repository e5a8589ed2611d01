// The beads a yard's lists and look-ups name, indexed so that a name met in a text resolves
// without a walk over all of them: a letter can name many beads, and a thread has
// thousands of letters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace model {

class KnownBeads {
 public:
  KnownBeads() = default;
  explicit KnownBeads(std::unordered_set<std::string> names);

  // The bead a name stands for: itself when known, else the one known "{name}@{yard}"
  // (none when two yards have it, or when the name already names a yard).
  std::optional<std::string> resolve(std::string_view name) const;
  const std::unordered_set<std::string>& names() const { return names_; }

 private:
  std::unordered_set<std::string> names_;
  // The bare part of each yard-qualified name, with the one name that has it; an empty
  // value when several do.
  std::unordered_map<std::string, std::string> bare_;
};

}  // namespace model

// Which yard a piece of background work was started for, compared again when its result
// comes back: a listed entry, the environment's yard, or none.
// SEAM: yard management owns this type; it stands here until that lands.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "settings/yard.h"

namespace window::state {

struct YardIdentity {
  struct None {};
  struct Listed {
    settings::Yard entry;
  };
  struct Env {
    std::string address;
    std::optional<std::filesystem::path> token_file;
  };
  std::variant<None, Listed, Env> value;

  bool none() const { return std::holds_alternative<None>(value); }
  // The same yard: entries reached the same way, or the same address and token file.
  bool same(const YardIdentity& other) const {
    if (const auto* a = std::get_if<Listed>(&value)) {
      const auto* b = std::get_if<Listed>(&other.value);
      return b != nullptr && a->entry.same_yard(b->entry);
    }
    if (const auto* a = std::get_if<Env>(&value)) {
      const auto* b = std::get_if<Env>(&other.value);
      return b != nullptr && a->address == b->address && a->token_file == b->token_file;
    }
    return other.none();
  }
};

}  // namespace window::state

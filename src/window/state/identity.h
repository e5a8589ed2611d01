// Which yard entry a name stood for when background work began: a result compares it
// again, so that words are not restored into a yard entry removed or changed meanwhile.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "settings/yard.h"

namespace window::state {

struct YardIdentity {
  // The one yard the environment names.
  struct Env {
    std::string yard;
    std::optional<std::filesystem::path> token_file;
    bool operator==(const Env&) const = default;
  };
  std::variant<std::monostate, settings::Yard, Env> value;

  bool operator==(const YardIdentity& o) const {
    if (value.index() != o.value.index()) return false;
    if (const auto* a = std::get_if<settings::Yard>(&value)) return a->same_yard(std::get<settings::Yard>(o.value));
    if (const auto* a = std::get_if<Env>(&value)) return *a == std::get<Env>(o.value);
    return true;
  }
};

}  // namespace window::state

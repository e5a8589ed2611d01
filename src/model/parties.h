// Where the words written in the shown conversation go.
#pragma once

#include <string>
#include <variant>

namespace model {

struct Target {
  // Sent with MailPeer: `name` at the linked yard `yard`.
  struct Linked {
    std::string name;
    std::string yard;
    bool operator==(const Linked&) const = default;
  };
  // Sent with Mail to `name` in this yard.
  struct Local {
    std::string name;
    bool operator==(const Local&) const = default;
  };
  std::variant<Linked, Local> value;
  template <class T>
  const T* as() const noexcept {
    return std::get_if<T>(&value);
  }
  bool operator==(const Target&) const = default;
};

}  // namespace model

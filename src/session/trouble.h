// Why a yard cannot be followed, in the operator's words and one status word; and who the
// operator is at a yard on this machine.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "api/client.h"
#include "api/error.h"
#include "util/result.h"

namespace session {

class Trouble {
 public:
  // A failed call: any case but NotLetIn and SignedOut, which have their own.
  struct Call {
    api::Error error;
    bool operator==(const Call&) const = default;
  };
  // Neither the login name nor an operator is a user of the yard.
  struct NoUser {
    std::string login;
    bool operator==(const NoUser&) const = default;
  };
  struct NotLetIn {
    bool operator==(const NotLetIn&) const = default;
  };
  struct SignedOut {
    bool operator==(const SignedOut&) const = default;
  };
  // Nothing answers at a yard reached at an address.
  struct AddressDown {
    api::IoError io;
    bool operator==(const AddressDown&) const = default;
  };
  // The names other parts of the program use for the same two cases.
  using UnknownUser = NoUser;
  using NoAnswer = AddressDown;

  using Case = std::variant<Call, NoUser, NotLetIn, SignedOut, AddressDown>;
  Case value;

  Trouble(Call c) : value(std::move(c)) {}         // NOLINT: a case is a trouble
  Trouble(NoUser c) : value(std::move(c)) {}       // NOLINT
  Trouble(NotLetIn c) : value(c) {}                // NOLINT
  Trouble(SignedOut c) : value(c) {}               // NOLINT
  Trouble(AddressDown c) : value(std::move(c)) {}  // NOLINT

  static Trouble from(api::Error error);

  template <class T>
  bool is() const noexcept {
    return std::holds_alternative<T>(value);
  }
  template <class T>
  const T* get() const noexcept {
    return std::get_if<T>(&value);
  }

  std::string to_string() const;
  // The sentence for the window; a member's hosted yard reads two cases differently.
  std::string told(bool member) const;
  std::string_view word() const;

  bool operator==(const Trouble&) const = default;
};

// The operator's user at a yard reached by this machine's socket: the login name's user,
// else the operator the yard's settings name.
util::Result<api::User, Trouble> who(const api::Client& client, std::string_view login);

}  // namespace session

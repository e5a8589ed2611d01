// The yard form the window holds, the identity of a yard for checks after background work,
// and the switch state's values: which yard home of this machine the open entry stands
// for, one read of its shuntr program, and the operation under way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "settings/yard.h"
#include "setup/answers.h"
#include "setup/shuntr.h"
#include "util/result.h"

namespace window::state {

// Which form is open: a yard of this machine, one at an address, pairing a listed yard, a
// hosted yard, signing in again to a listed yard, renaming a listed yard.
struct Adding {
  struct Near {
    bool operator==(const Near&) const = default;
  };
  struct Far {
    bool operator==(const Far&) const = default;
  };
  struct Pair {
    std::string name;
    bool operator==(const Pair&) const = default;
  };
  struct Hosted {
    bool operator==(const Hosted&) const = default;
  };
  struct SignIn {
    std::string name;
    bool operator==(const SignIn&) const = default;
  };
  struct Rename {
    std::string name;
    bool operator==(const Rename&) const = default;
  };
  std::variant<Near, Far, Pair, Hosted, SignIn, Rename> way;

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(way);
  }
  template <class T>
  const T* get() const {
    return std::get_if<T>(&way);
  }
  // The listed yard a pair, sign-in or rename form is about; none for the others.
  const std::string* named() const;
  bool operator==(const Adding&) const = default;
};

// A yard's identity, compared before and after background work.
struct YardIdentity {
  struct Listed {
    settings::Yard entry;
  };
  struct FromEnv {
    std::string address;
    std::optional<std::filesystem::path> token_file;
  };
  struct None {};
  std::variant<Listed, FromEnv, None> value;

  // Entries by `same_yard`, environment yards by address and token file, none by none.
  bool operator==(const YardIdentity& other) const;
};

// Which yard home of this machine the open entry stands for.
struct SwitchFor {
  struct UsualHome {
    bool operator==(const UsualHome&) const = default;
  };
  struct HomeFolder {
    std::filesystem::path folder;
    bool operator==(const HomeFolder&) const = default;
  };
  struct NoHome {
    bool operator==(const NoHome&) const = default;
  };
  struct NotHere {
    bool operator==(const NotHere&) const = default;
  };
  std::variant<UsualHome, HomeFolder, NoHome, NotHere> value;

  // The case of an entry's address and socket path: the environment's yard and unlisted
  // names are NotHere before this is asked.
  static SwitchFor of(const settings::Yard& entry);
  // A yard home shuntr is driven for.
  bool here() const {
    return std::holds_alternative<UsualHome>(value) || std::holds_alternative<HomeFolder>(value);
  }
  bool operator==(const SwitchFor&) const = default;
};

// One finished read of this machine's yard program.
struct SwitchRead {
  std::string program;
  std::string path;
  util::Result<setup::Status, setup::StatusError> status = util::err(setup::StatusError{});
  std::optional<std::string> note;
};

// The operation on the yard program under way.
enum class SwitchWork : std::uint8_t { Starting, Stopping, AskingStop, SettingLogin, Installing };

// What the background part of a start-at-login switch gives back.
struct LoginDid {
  std::variant<util::Result<setup::Up>, util::Result<setup::Uninstalled>> value;
};

}  // namespace window::state

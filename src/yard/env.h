// What the environment says about the yard to open, and the opening of a listed yard:
// its client, with its credentials checked against the address they were written for.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "api/client.h"
#include "settings/settings.h"
#include "util/result.h"

namespace yard {

struct Env {
  // CABWRIGHT_YARD: an http(s) address opened instead of the settings' choice.
  std::optional<std::string> yard;
  // CABWRIGHT_TOKEN_FILE: that yard's device-token file, as given.
  std::optional<std::filesystem::path> token_file;
  // This machine's yard socket.
  std::filesystem::path socket;

  static Env read();
  // The same from given values; an unset or empty variable is absent.
  static Env from(const char* yard, const char* token_file, std::filesystem::path socket);

  // The client of the yard the settings name as open (or of CABWRIGHT_YARD); a refusal is a
  // sentence, and then nothing was sent. May bind an older credential file to its address.
  util::Result<api::Client> open(const settings::Settings& settings,
                                 const std::optional<std::filesystem::path>& settings_file) const;
  // The yard's device-token file.
  util::Result<std::filesystem::path> token_of(const settings::Settings& settings, std::string_view name,
                                               const std::optional<std::filesystem::path>& settings_file) const;
  // The yard's session file when it is a hosted yard.
  util::Result<std::optional<std::filesystem::path>> session_of(
      const settings::Settings& settings, std::string_view name,
      const std::optional<std::filesystem::path>& settings_file) const;
};

// The session token of the file, checked against (or bound to) the address.
util::Result<std::string> session_for(const std::filesystem::path& file, const api::Address& address);

// What the operator typed for a hosted yard, split into the address and the edge's yard.
struct Typed {
  std::string address;
  std::string edge_yard;
  bool operator==(const Typed&) const = default;
};
Typed typed(std::string_view address, std::string_view edge_yard);

}  // namespace yard

#include "yard/env.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "api/address.h"
#include "api/quoted.h"
#include "util/utf8.h"
#include "yard/kept.h"
#include "yard/paths.h"

namespace yard {

namespace {

using Path = std::optional<std::filesystem::path>;
using util::utf8::trim;

const char* NO_HOME = "There is no home directory to keep this device's token in. Name a file for it: CABWRIGHT_TOKEN_FILE";

using util::utf8::lossy;

bool append_line(const std::filesystem::path& path, const std::string& text) {
  // Never created or truncated here, and only ever a regular file.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::string_view rest = text;
  while (ok && !rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(fd) != 0) ok = false;
  return ok;
}

// Adds the address to a credential file that has none yet, then reads it back.
util::Result<std::string> bind(const std::filesystem::path& path, const KeptToken& kept, const api::Address& address,
                               const KeptKind& kind, const char* place, const char* remedy) {
  const std::string word(kind.word);
  std::string text = kept.ends_with_newline ? "" : "\n";
  text += address.text() + "\n";
  if (!append_line(path, text)) {
    return util::err("The " + word + " file " + path.native() + " has no saved " + place +
                     " address and cannot be safely bound to " + address.text() + "; no request was sent. " + remedy);
  }
  auto again = kind.read(path);
  if (!again || !again->address || !again->address->is(address)) {
    return util::err("The " + word + " file " + path.native() + " could not be safely bound to " + address.text() +
                     "; no request was sent. " + remedy);
  }
  return again->credential;
}

// The path, when a credential file may be written there.
util::Result<std::filesystem::path> writable(std::filesystem::path path) {
  return check_token_file_target(path).transform([&](util::Done) { return std::move(path); });
}

const settings::Yard* listed(const settings::Settings& s, std::string_view name) {
  for (const auto& y : s.yards) {
    if (y.name == name) return &y;
  }
  return nullptr;
}

}  // namespace

Env Env::from(const char* yard, const char* token_file, std::filesystem::path socket) {
  Env env;
  if (yard != nullptr && yard[0] != '\0') env.yard = lossy(yard);
  if (token_file != nullptr && token_file[0] != '\0') env.token_file = std::filesystem::path(token_file);
  env.socket = std::move(socket);
  return env;
}

Env Env::read() {
  return from(std::getenv("CABWRIGHT_YARD"), std::getenv("CABWRIGHT_TOKEN_FILE"), api::socket_path());
}

util::Result<std::string> session_for(const std::filesystem::path& file, const api::Address& address) {
  auto kept = SESSION.read(file);
  if (!kept) return util::err(kept.error());
  if (!kept->address) return bind(file, *kept, address, SESSION, "edge", "Sign in to that yard.");
  if (!kept->address->is(address)) {
    return util::err("The session in " + file.native() + " is this yard's sign-in at " + kept->address->text() +
                     ", and is not sent to " + address.text() +
                     ": whoever answers there could sign in as you. Sign in to the yard at " + address.text() + ".");
  }
  return kept->credential;
}

util::Result<std::optional<std::filesystem::path>> Env::session_of(const settings::Settings& s, std::string_view name,
                                                                    const Path& settings_file) const {
  using Out = std::optional<std::filesystem::path>;
  if (yard) return Out{};
  const settings::Yard* entry = listed(s, name);
  if (entry == nullptr) return util::err("The settings list no yard called " + std::string(name) + ".");
  if (entry->address.empty() || entry->session_file.empty()) return Out{};
  if (auto shared = s.session_shares(name, settings_file)) {
    return util::err("The yard " + std::string(name) + " keeps its session in the file the yard " + shared->yard +
                     " keeps a token in, " + shared->file.native() +
                     ", and is not opened until they differ: name another for one of them where the settings are "
                     "kept.");
  }
  auto path = token_path(entry->session_file, settings_file);
  if (!path) return util::err(path.error());
  if (auto token = token_path(entry->token_file, settings_file); token && same_file(*token, *path)) {
    return util::err("The yard " + std::string(name) + " keeps its session in its device token's file, " +
                     path->native() +
                     ", and is not opened until they differ: name another for one of them where the settings are "
                     "kept.");
  }
  return writable(std::move(*path)).transform([](std::filesystem::path p) { return Out{std::move(p)}; });
}

util::Result<std::filesystem::path> Env::token_of(const settings::Settings& s, std::string_view name,
                                                  const Path& settings_file) const {
  if (!yard) {
    if (auto shared = s.shares(name, settings_file)) {
      return util::err("The yards " + std::string(name) + " and " + shared->yard + " have one token file between them, " +
                       shared->file.native() +
                       ", and neither is opened or paired until their files differ: name another for one of them "
                       "where the settings are kept.");
    }
    const settings::Yard* entry = listed(s, name);
    if (entry == nullptr) return util::err("The settings list no yard called " + std::string(name) + ".");
    return token_path(entry->token_file, settings_file).and_then(writable);
  }

  std::filesystem::path path;
  if (token_file) {
    path = *token_file;
  } else if (settings_file) {
    path = settings_file->parent_path() / "yard.token";
  } else {
    return util::err(NO_HOME);
  }
  auto address = api::Address::parse_as(*yard, api::AddressRole::Yard);
  if (!address) return util::err(address.error());
  if (settings_file) {
    if (same_file(path, *settings_file)) {
      return util::err("The environment's token file " + path.native() +
                       " is the file the settings are kept in, and cannot be used for a token.");
    }
    for (const auto& y : s.yards) {
      if (y.address.empty()) continue;
      auto theirs = token_path(y.token_file, settings_file);
      if (!theirs) continue;
      auto their_address = api::Address::parse_as(y.address, api::AddressRole::Yard);
      bool elsewhere = !their_address || !their_address->is(*address);
      if (elsewhere && same_file(*theirs, path)) {
        return util::err("The environment's yard at " + address->text() + " and the listed yard " + y.name + " at " +
                         y.address + " share one token file, " + path.native() +
                         ", and neither may use it for the other: set CABWRIGHT_TOKEN_FILE to a different file.");
      }
    }
  }
  return writable(std::move(path));
}

util::Result<api::Client> Env::open(const settings::Settings& s, const Path& settings_file) const {
  // The list is never empty; should it be, the yard is this machine's own.
  static const settings::Yard this_machine = settings::Yard::near("this machine", "");
  const settings::Yard* chosen = listed(s, s.open);
  if (chosen == nullptr) chosen = s.yards.empty() ? &this_machine : &s.yards.front();

  const std::string address_text = yard ? *yard : chosen->address;
  if (address_text.empty()) {
    if (chosen->socket.empty()) return api::Client(api::Way::socket(socket));
    if (!chosen->socket.starts_with('/')) {
      return util::err(api::quoted(chosen->socket) + " is no path of a socket: the yard " + chosen->name +
                       " wants it whole, from /, where the settings are kept.");
    }
    return api::Client(api::Way::socket(chosen->socket));
  }

  auto address = api::Address::parse_as(address_text, api::AddressRole::Yard);
  if (!address) return util::err(address.error());

  std::optional<std::string> session;
  auto session_file = session_of(s, chosen->name, settings_file);
  if (!session_file) return util::err(session_file.error());
  if (*session_file) {
    auto token = session_for(**session_file, *address);
    if (!token) return util::err(token.error());
    session = std::move(*token);
  }

  auto token_file = token_of(s, chosen->name, settings_file);
  if (!token_file) return util::err(token_file.error());
  auto kept = TOKEN.read(*token_file);
  if (!kept) return util::err(kept.error());

  std::string token;
  if (!kept->address) {
    auto bound = bind(*token_file, *kept, *address, TOKEN, "yard", "Pair this device with that yard.");
    if (!bound) return util::err(bound.error());
    token = std::move(*bound);
  } else if (kept->address->is(*address)) {
    token = kept->credential;
  } else {
    return util::err("The token in " + token_file->native() + " is of this device at " + kept->address->text() +
                     ", and is not sent to " + address->text() +
                     ": whoever answers there would call that yard as you. Pair this device with the yard at " +
                     address->text() +
                     " in the settings, with a code its operator opens: shuntr user device pair <user> <device>");
  }

  if (!session) return api::Client(api::Way::remote(*address, std::move(token), std::nullopt, ""));
  return api::Client::remote_hosted(*address, std::move(token), std::move(session),
                                    std::string(trim(chosen->edge_yard)));
}

Typed typed(std::string_view address, std::string_view edge_yard) {
  const std::string_view a = trim(address);
  const std::string_view e = trim(edge_yard);
  const std::size_t hash = a.rfind('#');
  const std::string_view fragment = hash == std::string_view::npos ? std::string_view{} : a.substr(hash + 1);
  std::string_view base = trim(a.substr(0, hash));
  while (base.ends_with('/')) base.remove_suffix(1);
  return Typed{std::string(base), std::string(e.empty() ? trim(fragment) : e)};
}

}  // namespace yard

// The files that hold credentials: a yard's device token, an edge session, the voice key.
// A file is the credential on its first line, the kind's marker on the second and, for a
// token or a session, the address it was written for on the third. Files are written to
// a new owner-only temporary file beside the target, flushed and renamed over it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "api/address.h"
#include "util/result.h"

namespace files {

struct KeptToken;

// One kind of credential file.
struct KeptKind {
  std::string_view marker;
  std::string_view word;    // the kind's name inside sentences
  std::string_view risk;    // what a reader of the file could do
  std::string_view giver;   // who gives such a credential
  bool needs_marker;
  bool takes_address;

  // Reads and checks the file (a symbolic link to a regular file is followed); a refusal
  // is a sentence for the operator.
  util::Result<KeptToken> read(const std::filesystem::path& path) const;
};

inline constexpr KeptKind TOKEN{"!cabwright-token-v1", "token", "whoever reads it calls the yard as you",
                                "the yard", false, true};
inline constexpr KeptKind SESSION{"!cabwright-session-v1", "session",
                                  "whoever reads it is signed in as this yard's user", "signing in", false,
                                  true};
inline constexpr KeptKind VOICE_KEY{"!cabwright-voice-v1", "voice key", "whoever reads it calls OpenAI as you",
                                    "OpenAI", true, false};

struct KeptToken {
  std::string credential;
  std::optional<api::Address> address;
  bool ends_with_newline = false;
  bool marked = false;
  bool operator==(const KeptToken&) const = default;
};

// The content rules alone, on the text of a file at that path.
util::Result<KeptToken> kept_as(std::string_view text, const std::filesystem::path& path, const KeptKind& kind);

// Whether the path itself (no symbolic link) is a regular file that reads as a marked file
// of that kind. Every failure gives false.
bool is_managed_token_file(const std::filesystem::path& path);
bool is_managed_session_file(const std::filesystem::path& path);

// A credential file being written: the temporary file stays until keep_as renames it over
// the target; dropping the place before that removes it.
class TokenPlace {
 public:
  TokenPlace(TokenPlace&& other) noexcept;
  TokenPlace& operator=(TokenPlace&& other) noexcept;
  TokenPlace(const TokenPlace&) = delete;
  TokenPlace& operator=(const TokenPlace&) = delete;
  ~TokenPlace();

  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temp() const { return temp_; }
  bool in_place() const { return in_place_; }

  // Writes the credential, the marker and the address when given, flushes it to the disk and
  // renames it over the target (a symbolic link there is replaced, not followed). The error
  // is the system's text.
  util::Status<std::string> keep_as(std::string_view credential, const std::optional<api::Address>& address,
                                    const KeptKind& kind) &&;

 private:
  friend util::Result<TokenPlace, std::string> token_place(const std::filesystem::path& target);
  TokenPlace(std::filesystem::path target, std::filesystem::path temp, int fd);
  void drop() noexcept;

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  bool in_place_ = false;
};

// Prepares a place for the target: checks what stands there, makes its folder and creates
// the temporary file beside it. The error is the system's text.
util::Result<TokenPlace, std::string> token_place(const std::filesystem::path& target);

// Checks and keeps a typed voice key.
util::Status<std::string> keep_voice_key(const std::filesystem::path& path, std::string_view typed);

}  // namespace files

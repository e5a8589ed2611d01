// Fetching, verifying and installing programs: shuntr's installer and the programs shuntr's
// doctor describes.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "api/error.h"
#include "api/plain.h"
#include "fetch/progress.h"
#include "fetch/wanted.h"
#include "util/result.h"

namespace fetch {

// How long an installer may run and how it is watched, and the downloads' limits; the
// defaults are the product's.
struct InstallTiming {
  std::chrono::milliseconds limit{900'000};
  std::chrono::milliseconds poll{100};
  api::PlainTiming plain;
};

// Why shuntr's installer was not fetched or run.
struct Refusal {
  struct NoHome {
    bool operator==(const NoHome&) const = default;
  };
  struct NoAnswer {
    std::string site;
    api::IoError io;
    bool operator==(const NoAnswer&) const = default;
  };
  struct Status {
    std::string site;
    std::string path;
    std::uint16_t status = 0;
    bool operator==(const Status&) const = default;
  };
  struct Unreadable {
    std::string what;
    std::string why;
    bool operator==(const Unreadable&) const = default;
  };
  std::variant<NoHome, NoAnswer, Status, Unreadable> value;

  std::string to_string() const;
  bool operator==(const Refusal&) const = default;
};

Refusal unreadable(std::string what, std::string why);

// The SHA-256 digest as 64 lower-case hexadecimal digits.
std::string sha256(std::string_view bytes);

// Whether two hexadecimal digests are the same, whatever the case of their letters.
bool same_digest(std::string_view a, std::string_view b);

// The host part of an address (after "://", up to "/", "?" or "#"), without a user part.
std::string_view host_of(std::string_view address);

// Runs the bytes as an installer from a new private folder inside `folder` (removed after):
// its last lines (what it said), or a failure sentence. Its output lines go to `progress`.
util::Result<std::string> run_aside(const std::filesystem::path& folder, std::string_view name, std::string_view bytes,
                                    const std::vector<std::string>& args, const std::string& path,
                                    const std::optional<Progress>& progress, const InstallTiming& timing = {});

// Installs one program as shuntr's doctor describes it: downloaded over https, checked by size
// and digest, taken out of its archive, then placed under the home or run as an installer.
util::Status<std::string> program_with_progress(const Wanted& wanted, const std::filesystem::path& home,
                                                const std::filesystem::path& folder, const std::string& path,
                                                const std::optional<Progress>& progress,
                                                const InstallTiming& timing = {});

}  // namespace fetch

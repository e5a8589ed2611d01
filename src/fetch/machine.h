// What this machine offers for finding and installing shuntr, and finding it.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fetch/install.h"
#include "fetch/progress.h"
#include "util/result.h"

namespace fetch {

// The answer of `Machine::seen`: no shuntr, the line it says of itself, or why none came.
struct Seen {
  struct Missing {
    bool operator==(const Missing&) const = default;
  };
  struct Said {
    std::filesystem::path program;
    std::string line;
    bool operator==(const Said&) const = default;
  };
  struct Failed {
    std::filesystem::path program;
    std::string why;
    bool operator==(const Failed&) const = default;
  };
  std::variant<Missing, Said, Failed> value;
  bool operator==(const Seen&) const = default;
};

// The shuntr program in use, with a sentence for the operator while the kept copy still is.
struct InUse {
  std::filesystem::path program;
  std::optional<std::string> note;
  bool operator==(const InUse&) const = default;
};

// The maker's install site and, when this build knows it, the digest of its install.sh.
struct Site {
  std::string address;  // an https base address
  std::string sha256;   // empty: any script the site serves

  // The site and digest this program was built with.
  static Site built();
};

// How long the children of these operations may take; the defaults are the product's.
struct MachineTiming {
  std::chrono::milliseconds shell_poll{10};
  std::chrono::milliseconds seen_limit{5000};
  std::chrono::milliseconds seen_poll{10};
  std::chrono::milliseconds run_limit{300'000};  // shuntr subcommands
  std::chrono::milliseconds run_poll{20};
  InstallTiming install;
};

struct Machine {
  std::string path;  // this process's PATH
  std::vector<std::filesystem::path> homes;  // the usual yard home first, then the listed yards'
  std::optional<std::filesystem::path> binary;  // the usual home's "binary" file
  std::optional<std::filesystem::path> home;
  std::optional<std::string> shell;
  std::optional<std::string> zdotdir;
  std::optional<std::filesystem::path> bin;  // cabwright's own program folder
  std::chrono::milliseconds shell_limit{5000};
  MachineTiming timing;

  // Gathers the record from the environment and the settings file.
  static Machine here();

  // The copy of shuntr cabwright kept in `bin`: a regular executable file, not a link.
  std::optional<std::filesystem::path> kept() const;
  // ~/.local/bin/shuntr, without a test.
  std::optional<std::filesystem::path> local() const;
  // The shuntr this machine offers: the home's "binary" file, ~/.local/bin, PATH, the login
  // shell; never the kept copy.
  std::optional<std::filesystem::path> found() const;
  // The program the first run uses; the kept copy is moved to ~/.local/bin on the way.
  util::Result<InUse> shuntr() const;
  // What the found (or kept) shuntr says for "--version".
  Seen seen() const;
  // Fetches shuntr's installer from the site and runs it; the answer is ~/.local/bin/shuntr.
  util::Result<std::filesystem::path> install(const Site& site, const std::optional<Progress>& progress) const;
};

}  // namespace fetch

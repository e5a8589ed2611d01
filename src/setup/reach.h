// Whether a terminal finds the programs in ~/.local/bin, and the one line that would make it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fetch/machine.h"
#include "setup/doctor.h"
#include "util/result.h"

namespace setup {

// What a terminal needs in order to find ~/.local/bin.
struct Reach {
  std::vector<std::string> names;  // the programs it will then find
  std::filesystem::path home;
  std::optional<std::string> shell;          // the login shell's name
  std::optional<std::filesystem::path> file;  // its startup file, when known
  std::string line;                          // the line to add

  enum class Added { Already, Now };
  // Appends the line to the startup file, unless it names ~/.local/bin already.
  util::Result<Added> add() const;
  // "shuntr", "shuntr and git", "shuntr, drovr and git".
  std::string named() const;
  // The startup file as the operator reads it: "~/.zshrc", or the whole path.
  std::optional<std::string> shown() const;
  bool operator==(const Reach&) const = default;
};

// What a terminal would need, or none when it finds ~/.local/bin already or nothing there
// matters. Asks the login shell (up to the machine's shell limit).
std::optional<Reach> reach(const fetch::Machine& machine, const std::filesystem::path& shuntr,
                           const std::vector<Item>& items);

// The startup file of a known shell (zsh, bash, fish); bash's is ~/.bashrc, which the
// terminals of Linux desktops read.
std::optional<std::filesystem::path> startup_file(std::string_view shell, const std::filesystem::path& home,
                                                  const std::optional<std::string>& zdotdir);

// Whether a startup text puts ~/.local/bin on PATH: a line, not a comment, that holds both
// "PATH" and ".local/bin".
bool names_local_bin(std::string_view text);

}  // namespace setup

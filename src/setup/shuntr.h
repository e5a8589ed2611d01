// Running the shuntr program: one subcommand per run, one JSON value read from its output.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fetch/child.h"
#include "json/json.h"
#include "setup/answers.h"
#include "setup/doctor.h"
#include "util/result.h"

namespace setup {

// How a run is watched; the defaults are the product's.
struct Timing {
  std::chrono::milliseconds limit{300'000};
  std::chrono::milliseconds poll{20};
  fetch::BusyRetry busy;
};

// The most of a run's output that is kept; the rest is read and dropped.
inline constexpr std::size_t OUTPUT_CAP = 4'194'304;

// The outcome of one run that ended and wrote one readable JSON value.
struct Ran {
  json::Value value;
  std::int32_t status = 0;  // the exit code; -1 for an end by a signal

  // The answer, or why there is none: the answer's "error" string, else a status other than 0
  // worded with `word` (the subcommand as a sentence names it).
  util::Result<json::Value> done(std::string_view word) &&;
};

// Why `Shuntr::status` gives no status: no yard answers for that home (exit status 2 with a
// readable answer), or a sentence.
struct StatusError {
  struct NoYard {
    bool operator==(const NoYard&) const = default;
  };
  struct Failed {
    std::string sentence;
    bool operator==(const Failed&) const = default;
  };
  std::variant<NoYard, Failed> value;

  bool no_yard() const { return std::holds_alternative<NoYard>(value); }
  // The sentence; empty for NoYard.
  std::string sentence() const;
  bool operator==(const StatusError&) const = default;
};

// How agents work with the operator, as shuntr's settings hold it.
struct OperatorSettings {
  std::string style;  // "operator_style"
  std::string note;   // "operator_note"
  bool operator==(const OperatorSettings&) const = default;
};

// The first run's yard form, which `Shuntr::init` turns into its flags.
struct Form {
  std::string operator_;
  std::string harness;
  std::string yardmaster;
  std::string model;
  std::string style;
  std::string about;
};

// The answer words `Shuntr::depot` gives to shuntr's questions about a depot's groups.
struct DepotFor {
  std::string name;
  std::filesystem::path folder;
  std::optional<std::string> base;
  std::string harness;
  std::string operator_;
};

// One shuntr program as cabwright drives it: a plain value.
struct Shuntr {
  std::filesystem::path program;
  std::string path;  // the child's PATH
  std::optional<std::filesystem::path> home;
  std::optional<std::string> actor;
  Timing timing;

  // The command line: the program, the words, "--json", "--home" and the home,
  // "--actor={}", then "--" and the extra arguments when there are any.
  fetch::Command command(const std::vector<std::string>& words, const std::vector<std::string>& extra = {}) const;
  // Runs the subcommand to its end, or stops it (its whole group) at the limit.
  util::Result<Ran> run(const std::vector<std::string>& words, const std::vector<std::string>& extra = {}) const;

  // The typed subcommands; each blocks while shuntr runs.
  util::Result<Doctor> doctor() const;
  // doctor, then doctor again with PATH widened by the folders its items name, when that
  // changes PATH; the widened PATH is kept.
  util::Result<Doctor> needs();
  util::Result<Status, StatusError> status() const;
  util::Result<Up> up() const;
  util::Result<Up> up_login() const;
  util::Result<Down> down(bool confirmed) const;
  util::Result<Uninstalled> daemon_uninstall() const;
  util::Result<BdpStatus> bdp_status() const;
  util::Result<OperatorSettings> operator_settings() const;
  util::Status<std::string> set_operator(const std::string& style, const std::string& note) const;
  util::Status<std::string> init(const Form& form) const;
  // depot add, then depot init, answering what shuntr asks for (at most four runs).
  util::Status<std::string> depot(const DepotFor& depot) const;
  // The bead's id: create_bead, then advance_bead to new.
  util::Result<std::string> bead(const std::string& depot, const std::string& title, const std::string& done_when) const;
  util::Result<std::string> create_bead(const std::string& depot, const std::string& title,
                                        const std::string& done_when) const;
  util::Status<std::string> advance_bead(const std::string& id) const;
  util::Status<std::string> subscribe(const std::string& operator_name, const std::string& depot) const;
};

// The PATH widened by the folders of the items' login-shell paths and fetch paths.
std::string widened(std::string_view path, const Doctor& doctor);

// The depot name a folder suggests: its last component, lower-cased, with every character but
// letters, digits and "_" made "-", and "-" trimmed at both ends.
std::string depot_name(const std::filesystem::path& folder);

// How git is watched when asked for a folder's branch.
struct GitTiming {
  std::chrono::milliseconds limit{10'000};
  std::chrono::milliseconds poll{10};
};

// The folder's checked-out branch (empty for a detached head), or none when it is in no
// git work tree or git cannot tell.
std::optional<std::string> branch_of(const std::filesystem::path& folder, const std::string& path,
                                     const GitTiming& timing = {});

// The base branch a depot of the folder is added with: none when the folder is in no git work
// tree (whatever was typed), else the typed branch, else the folder's current one (none for a
// detached head).
std::optional<std::string> base_branch(const std::filesystem::path& folder, const std::string& typed,
                                       const std::string& path, const GitTiming& timing = {});

// The sentence for an empty failure sentence of the run named `word`.
std::string said_or_why(std::string sentence, std::string_view word);

}  // namespace setup

// The temporary files a whole write goes through, beside its target: their names, their
// making, and the removal of those left by a writer that was killed before its rename.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace files {

// The two name forms: ".cabwright-<target>-<pid>-<n>.new" for a file written whole and
// ".cabwright-token-<pid>-<target>-<n>.new" for a credential file.
enum class TempForm { Whole, Token };

std::string temp_name(TempForm form, std::string_view target_name, pid_t pid, unsigned long long n);

// The process ids a file name may name as its writer: none when it is no name of ours; two
// when it reads both ways (a target called "token-12" makes a name that does).
std::vector<pid_t> writers_of(std::string_view file_name);

struct Temp {
  std::filesystem::path path;
  int fd = -1;
};

// Creates a new temporary file for the target in its folder, trying the next number of the
// form's counter while a name is taken. Strays of the folder are removed first. The error is
// the system's text.
util::Result<Temp, std::string> make_temp(const std::filesystem::path& target, TempForm form, mode_t mode);

// Removes from the folder our temporary files whose writer no longer runs: only names of our
// form, only regular files of this user, and only when no process of the named id exists
// (a reused id keeps the file until that process ends). Gives the names removed.
std::vector<std::string> remove_strays(const std::filesystem::path& folder);

}  // namespace files

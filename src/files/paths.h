// Where credential files lie and whether two paths name one file.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "util/result.h"

namespace files {

// A token-file or session-file setting: a bare name is a file beside the settings file,
// anything else must be a whole path from "/"; never the settings file itself.
util::Result<std::filesystem::path> token_path(std::string_view setting,
                                               const std::optional<std::filesystem::path>& settings_file);

// Whether a credential file may be written at the path: a regular file, a symbolic link or
// nothing is there.
util::Status<std::string> check_token_file_target(const std::filesystem::path& path);

// Not empty after trimming, no "/", neither "." nor "..".
bool is_bare(std::string_view text);

// Same device and inode when both exist; else equal resolved paths.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// The path with links, "." and ".." resolved as far as the file system allows.
std::filesystem::path resolved_path(const std::filesystem::path& path);

// The path with "." and ".." removed without looking at the file system.
std::filesystem::path normalize_path(const std::filesystem::path& path);

}  // namespace files

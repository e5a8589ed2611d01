// Small text helpers for what child programs print.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "api/error.h"
#include "util/result.h"

namespace fetch {

// The bytes as text (invalid UTF-8 replaced), without control characters (below 32 and 127
// to 159), cut to `max_chars` characters and trimmed of white space.
std::string cleaned(std::string_view bytes, std::size_t max_chars);

// The lines of a text: each ends at a line feed, a carriage return before it removed; a last
// line without a line feed counts too.
std::vector<std::string_view> lines_of(std::string_view text);

// The last `n` lines that are not blank, in order.
std::vector<std::string_view> last_lines(std::string_view text, std::size_t n);

// A small file's bytes: opened without blocking (so a fifo cannot hold the caller), a
// regular file only, at most `max` bytes.
util::Result<std::string, api::IoError> read_small(const std::filesystem::path& path, std::size_t max = 1 << 20);

// The folders of a PATH value, in order, empty ones kept.
std::vector<std::string> path_folders(std::string_view path);

// Whether the path names a regular file (links followed) with an execute bit set.
bool executable(const std::filesystem::path& path);

// Whether a path lies inside a folder, compared by components (so /home/ops2 is not under
// /home/ops); a path is inside itself.
bool within(const std::filesystem::path& path, const std::filesystem::path& folder);
// Whether two paths name the same folder by their components: a trailing "/" is no difference.
bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b);

// Writes every byte to the descriptor, going on after interruptions.
util::Status<api::IoError> write_all(int fd, std::string_view bytes);

}  // namespace fetch

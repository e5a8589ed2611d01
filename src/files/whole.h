// Replacing a file whole: the new text goes to a new temporary file beside the target,
// is flushed to the disk and renamed over it, so a reader (or a crash) sees the old file or
// the new one, never a part.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "util/result.h"

namespace files {

// Writes the text as the file at the path. A symbolic link at the path is followed and its
// target replaced; an existing file keeps its permission bits, a new one gets 0666 before the
// process's mask. The error is the system's text.
util::Status<std::string> write_whole(const std::filesystem::path& path, std::string_view text);

// The path with every symbolic link at its end followed (a dangling link gives where it
// points); the path itself when it is no link.
std::filesystem::path link_target(const std::filesystem::path& path);

// A file that could not be moved aside: the name tried last and the system's text.
struct Aside {
  std::string name;
  std::string why;
};

// Moves the file to the first free name of "<path><suffix>", "<path><suffix>.1", ".2", ...
// and gives the name used; a file at any of those names is never replaced.
util::Result<std::filesystem::path, Aside> move_aside(const std::filesystem::path& path, std::string_view suffix);

// The system's text of an error number, as the writers report it.
std::string error_text(int e);

// Flushes a file's data and metadata to the disk, and then its folder's entry.
bool flush_fd(int fd);
void flush_folder(const std::filesystem::path& folder);

}  // namespace files

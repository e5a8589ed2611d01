// Replacing a file whole: the new text goes to a new temporary file beside the target,
// is flushed to the disk and renamed over it, so a reader (or a crash) sees the old file or
// the new one, never a part.
#pragma once

#include <filesystem>
#include <string_view>
#include <sys/types.h>

#include "util/result.h"

namespace yard {

// Writes the text as the file at the path. A symbolic link at the path is followed and its
// target replaced; an existing file keeps its permission bits, a new one gets 0666 before the
// process's mask. The error is the system's text.
util::Status<std::string> write_whole(const std::filesystem::path& path, std::string_view text);

// The path with every symbolic link at its end followed (a dangling link gives where it
// points); the path itself when it is no link.
std::filesystem::path link_target(const std::filesystem::path& path);

// Flushes a file's data and metadata to the disk, and then its folder's entry.
bool flush_fd(int fd);
void flush_folder(const std::filesystem::path& folder);

}  // namespace yard

// Writing a program file so that it comes into being whole or not at all.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "api/error.h"
#include "util/result.h"

namespace fetch {

// Numbers temporary files and installers' private folders, so that names never repeat within
// one process.
inline std::atomic<std::uint64_t> NEXT_PART{0};

// Writes the bytes as folder/name with mode 0755: a new temporary file ".{name}.part.{pid}.{n}"
// beside it, flushed to the disk and renamed over the target, then the folder flushed. The
// answer is folder/name.
util::Result<std::filesystem::path, api::IoError> keep(const std::filesystem::path& folder, std::string_view name,
                                                       std::string_view bytes);

// Whether the text is one file name: not empty, not "." or "..", no "/", backslash or NUL.
bool one_file_name(std::string_view name);

}  // namespace fetch

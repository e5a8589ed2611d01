// The program's fixed name and version, and the one argument it reads.
#pragma once

#include <string>

#include "util/version.h"

namespace shell {

inline constexpr const char* NAME = "cabwright";
inline constexpr const char* VERSION = util::VERSION;

// "--version" anywhere after the program's path, compared byte for byte.
bool asks_version(int argc, const char* const* argv);

// "cabwright {version}" and a line feed.
std::string version_line();

// "cabwright: the window could not be opened: {}" and a line feed.
std::string not_opened_line(const std::string& why);

}  // namespace shell

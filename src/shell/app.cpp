#include "shell/app.h"

#include <cstring>

namespace shell {

bool asks_version(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr && std::strcmp(argv[i], "--version") == 0) return true;
  }
  return false;
}

std::string version_line() { return std::string(NAME) + " " + VERSION + "\n"; }

std::string not_opened_line(const std::string& why) {
  return std::string(NAME) + ": the window could not be opened: " + why + "\n";
}

}  // namespace shell

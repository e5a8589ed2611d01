// The process entry of cabwright.
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* NAME = "cabwright";
constexpr const char* VERSION = "0.9.0";

// "--version" anywhere after the program's path, compared byte for byte; nothing else is read.
bool asks_version(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (asks_version(argc, argv)) {
    std::printf("%s %s\n", NAME, VERSION);
    return 0;
  }
  std::fprintf(stderr, "%s: the window is not built yet\n", NAME);
  return 0;
}

// fake-yard: serves a sample yard on DIR/yard.sock for trying the window without a yard.
//   fake-yard --sample DIR [--large]
// It adds a few events a minute and runs until it is ended (SIGINT or SIGTERM).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/sample_server.h"

namespace {

volatile std::sig_atomic_t ending = 0;
void end(int) { ending = 1; }

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  bool large = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sample") == 0 && i + 1 < argc) {
      dir = argv[++i];
    } else if (std::strcmp(argv[i], "--large") == 0) {
      large = true;
    } else {
      std::fprintf(stderr, "usage: fake-yard --sample DIR [--large]\n");
      return 2;
    }
  }
  if (dir.empty()) {
    std::fprintf(stderr, "usage: fake-yard --sample DIR [--large]\n");
    return 2;
  }
  ::mkdir(dir.c_str(), 0700);
  std::signal(SIGINT, end);
  std::signal(SIGTERM, end);
  support::SampleServer server(support::sample_yard(large), dir + "/yard.sock");
  std::printf("fake-yard: serving a %s sample yard on %s\n", large ? "large" : "small", server.socket_path().c_str());
  std::fflush(stdout);
  unsigned tick = 0;
  while (!ending) {
    ::sleep(1);
    if (++tick % 20 == 0) server.add_event();  // three events a minute
  }
  return 0;
}

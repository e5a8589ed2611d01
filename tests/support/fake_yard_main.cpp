// fake-yard: serves a sample yard on DIR/yard.sock for trying the window without a yard.
//   fake-yard --sample DIR [--large] [--operator NAME] [--yardmaster NAME]
// It adds a few events a minute and runs until it is ended (SIGINT or SIGTERM).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "support/sample_server.h"

namespace {

volatile std::sig_atomic_t ending = 0;
void end(int) { ending = 1; }

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  bool large = false;
  std::string operator_name;
  std::string yardmaster;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sample") == 0 && i + 1 < argc) {
      dir = argv[++i];
    } else if (std::strcmp(argv[i], "--large") == 0) {
      large = true;
    } else if (std::strcmp(argv[i], "--operator") == 0 && i + 1 < argc) {
      operator_name = argv[++i];
    } else if (std::strcmp(argv[i], "--yardmaster") == 0 && i + 1 < argc) {
      yardmaster = argv[++i];
    } else {
      std::fprintf(stderr, "usage: fake-yard --sample DIR [--large] [--operator NAME] [--yardmaster NAME]\n");
      return 2;
    }
  }
  if (dir.empty()) {
    std::fprintf(stderr, "usage: fake-yard --sample DIR [--large] [--operator NAME] [--yardmaster NAME]\n");
    return 2;
  }
  ::mkdir(dir.c_str(), 0700);
  std::signal(SIGINT, end);
  std::signal(SIGTERM, end);
  support::SampleYard sample = support::sample_yard(large);
  // A yard made by a stand-in shuntr's init: its operator and yardmaster.
  if (!operator_name.empty()) {
    sample.operator_name = operator_name;
    sample.results["Settings"].set("operator", operator_name);
    // The operator is one of its users.
    if (!sample.users.count(operator_name)) {
      json::Value user = json::Value::object({{"name", operator_name}, {"cursor", std::uint64_t(0)}});
      sample.users[operator_name] = user;
      sample.results["Users"].push(std::move(user));
    }
  }
  if (!yardmaster.empty()) {
    sample.results["Settings"].set("yardmaster", yardmaster);
    // Its yardmaster is one of its crew, whose conversation the window opens first.
    json::Value crew(json::Array{json::Value::object(
        {{"name", yardmaster}, {"enabled", true}, {"state", "running"}, {"status", "idle"}})});
    for (const auto& member : sample.results["Crew"].as_array()) {
      const json::Value* name = member.find("name");
      if (!name || !name->is_string() || name->as_string() != yardmaster) crew.push(member);
    }
    sample.results["Crew"] = std::move(crew);
  }
  support::SampleServer server(std::move(sample), dir + "/yard.sock");
  std::printf("fake-yard: serving a %s sample yard on %s\n", large ? "large" : "small", server.socket_path().c_str());
  std::fflush(stdout);
  unsigned tick = 0;
  while (!ending) {
    ::sleep(1);
    if (++tick % 20 == 0) server.add_event();  // three events a minute
  }
  return 0;
}

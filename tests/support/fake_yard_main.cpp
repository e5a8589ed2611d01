// fake-yard: serves a sample yard on DIR/yard.sock for trying the window without a yard.
//   fake-yard --sample DIR [--large] [--operator NAME] [--yardmaster NAME] [--rate N] [--restart S]
// It adds a few events a minute (N a second with --rate) and runs until it is ended (SIGINT
// or SIGTERM). With --restart it ends its streams every S seconds, as a yard restarted does,
// so that the window under load reconnects and reads each yard anew. SIGUSR1 makes it
// quiet: no more events and no more restarts, so that what a window counts of it can be
// compared with its own counts, which it prints when it ends.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "support/sample_server.h"

namespace {

volatile std::sig_atomic_t ending = 0;
volatile std::sig_atomic_t quiet = 0;
void end(int) { ending = 1; }
void hush(int) { quiet = 1; }

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  bool large = false;
  std::string operator_name;
  std::string yardmaster;
  double rate = 0;
  double restart = 0;
  const char* usage =
      "usage: fake-yard --sample DIR [--large] [--operator NAME] [--yardmaster NAME] [--rate N] [--restart S]\n";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sample") == 0 && i + 1 < argc) {
      dir = argv[++i];
    } else if (std::strcmp(argv[i], "--large") == 0) {
      large = true;
    } else if (std::strcmp(argv[i], "--operator") == 0 && i + 1 < argc) {
      operator_name = argv[++i];
    } else if (std::strcmp(argv[i], "--yardmaster") == 0 && i + 1 < argc) {
      yardmaster = argv[++i];
    } else if (std::strcmp(argv[i], "--rate") == 0 && i + 1 < argc) {
      rate = std::strtod(argv[++i], nullptr);
    } else if (std::strcmp(argv[i], "--restart") == 0 && i + 1 < argc) {
      restart = std::strtod(argv[++i], nullptr);
    } else {
      std::fputs(usage, stderr);
      return 2;
    }
  }
  if (dir.empty() || rate < 0 || restart < 0) {
    std::fputs(usage, stderr);
    return 2;
  }
  ::mkdir(dir.c_str(), 0700);
  std::signal(SIGINT, end);
  std::signal(SIGTERM, end);
  std::signal(SIGUSR1, hush);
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
  const support::LiveSample::Counts first = server.counts();
  std::printf("fake-yard: at start %llu mail, %llu of them behind read letters\n",
              static_cast<unsigned long long>(first.mail), static_cast<unsigned long long>(first.behind));
  std::fflush(stdout);
  if (rate == 0) rate = 3.0 / 60;  // three events a minute
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  double made = 0, cuts = 0;
  while (!ending) {
    ::usleep(rate >= 10 ? 10000 : 200000);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (quiet == 1) {
      quiet = 2;
      std::printf("fake-yard: quiet at %.0f s, head %llu\n", seconds, static_cast<unsigned long long>(server.head()));
      std::fflush(stdout);
    }
    if (quiet != 0) continue;
    // As many events as the rate owes by now, however late this wake-up was.
    for (; made < seconds * rate; ++made) server.add_event();
    if (restart > 0 && seconds >= (cuts + 1) * restart) {
      ++cuts;
      server.cut_streams();
      std::printf("fake-yard: restarted at %.0f s, head %llu\n", seconds,
                  static_cast<unsigned long long>(server.head()));
      std::fflush(stdout);
    }
  }
  const support::LiveSample::Counts counts = server.counts();
  std::printf("fake-yard: head %llu, counts %llu mail, %llu decisions, %llu notices\n",
              static_cast<unsigned long long>(server.head()), static_cast<unsigned long long>(counts.mail),
              static_cast<unsigned long long>(counts.decisions), static_cast<unsigned long long>(counts.notices));
  return 0;
}

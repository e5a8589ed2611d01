// A call's round trip over the yard's Unix socket, beside curl making the same request.
//
// Fairness: curl can only be timed as a child process, so ours is timed three ways:
//   Ours/in_process      the call as the window makes it (no process start);
//   Ours/child_process   a small program of ours that makes the one call, started per
//                        iteration with posix_spawn exactly as curl is;
//   Curl/child_process   curl --unix-socket with the same POST, head and body.
// Both child-process figures include starting a program, waiting for it and the call.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "api/client.h"
#include "support/fake_yard.h"

extern char** environ;

namespace {

support::FakeYard& yard() {
  static auto y = [] {
    auto f = support::FakeYard::socket();
    f->result("Head", "4242");
    return f;
  }();
  return *y;
}

// Runs a program with its output thrown away; false when it failed.
bool run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Ours_in_process(benchmark::State& state) {
  api::Client client(api::Way::socket(yard().server().socket_path()));
  for (auto _ : state) {
    auto head = client.head();
    if (!head) state.SkipWithError(head.error().to_string().c_str());
    benchmark::DoNotOptimize(head);
  }
}

void Ours_child_process(benchmark::State& state) {
  std::vector<std::string> argv = {ONE_CALL, yard().server().socket_path()};
  for (auto _ : state) {
    if (!run(argv)) state.SkipWithError("the call failed");
  }
}

void Curl_child_process(benchmark::State& state) {
  std::vector<std::string> argv = {"curl", "--silent", "--fail", "--unix-socket", yard().server().socket_path(),
                                   "-X", "POST", "-H", "X-Shuntr-Client: cabwright/0.9.0",
                                   "-H", "Content-Type: application/json", "-H", "Connection: close",
                                   "--data-binary", "{}", "http://yard/call/Head"};
  if (!run(argv)) {
    state.SkipWithError("curl is not there or failed");
    return;
  }
  for (auto _ : state) {
    if (!run(argv)) state.SkipWithError("curl failed");
  }
}

BENCHMARK(Ours_in_process)->Unit(benchmark::kMicrosecond);
BENCHMARK(Ours_child_process)->Unit(benchmark::kMicrosecond);
BENCHMARK(Curl_child_process)->Unit(benchmark::kMicrosecond);

}  // namespace

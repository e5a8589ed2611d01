// The setup driver against its references, in the same run:
//   (a) Shuntr::run of the stand-in's `status` against a blocking waitpid run of the same
//       program (goal: medians within 5 ms);
//   (b) sha256 and member of a 100 MiB archive against sha256sum and tar -xzOf (goal: within
//       1.5 times).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>

#include "fetch/install.h"
#include "fetch/member.h"
#include "setup/shuntr.h"
#include "support/archive.h"
#include "support/program.h"
#include "support/scratch.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path STAND_IN_PROGRAM = STAND_IN;

support::Scratch& scratch() {
  static support::Scratch s;
  return s;
}

// The stand-in answers `status` for a made yard.
setup::Shuntr stand_in() {
  static bool made = [] {
    fs::create_directories(scratch() / "home");
    support::write_file(scratch() / "home" / "yard.json", "{}");
    return true;
  }();
  (void)made;
  setup::Shuntr s;
  s.program = STAND_IN_PROGRAM;
  s.path = "/usr/bin:/bin";
  s.home = scratch() / "home";
  return s;
}

void BM_ShuntrRun(benchmark::State& state) {
  const setup::Shuntr s = stand_in();
  for (auto _ : state) {
    auto ran = s.run({"status"});
    if (!ran.ok()) state.SkipWithError(ran.error().c_str());
    benchmark::DoNotOptimize(ran);
  }
}

// The reference: spawn, read the pipe to its end, a blocking waitpid.
void BM_BlockingWaitpidRun(benchmark::State& state) {
  const setup::Shuntr s = stand_in();
  std::vector<std::string> argv = s.command({"status"}).argv();
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (auto _ : state) {
    int fds[2];
    ::pipe2(fds, O_CLOEXEC);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    pid_t pid = -1;
    ::posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    benchmark::DoNotOptimize(out);
  }
}

// A 100 MiB archive of one member that does not compress, as a downloaded program might be.
const std::string& archive() {
  static const std::string a = [] {
    std::string data(100u << 20, '\0');
    std::mt19937_64 rng(7);
    for (std::size_t i = 0; i + 8 <= data.size(); i += 8) {
      std::uint64_t v = rng();
      std::memcpy(data.data() + i, &v, 8);
    }
    std::string gz = support::gzip(support::tar({{"tool", data}}));
    support::write_file(scratch() / "tool.tar.gz", gz);
    return gz;
  }();
  return a;
}

void BM_Sha256AndMember(benchmark::State& state) {
  const std::string& a = archive();
  for (auto _ : state) {
    std::string digest = fetch::sha256(a);
    auto m = fetch::member(a, "tool");
    if (!m.ok()) state.SkipWithError(m.error().c_str());
    benchmark::DoNotOptimize(digest);
    benchmark::DoNotOptimize(m);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * a.size()));
}

// The reference: the system's tools on the same archive (read from the page cache).
void BM_Sha256sumAndTar(benchmark::State& state) {
  const std::string& a = archive();
  const std::string file = (scratch() / "tool.tar.gz").string();
  for (auto _ : state) {
    auto ran = support::run("/bin/sh", {"sh", "-c", "sha256sum '" + file + "' >/dev/null && tar -xzOf '" + file + "' tool >/dev/null"},
                            {"PATH=/usr/bin:/bin"}, std::chrono::minutes(5));
    if (ran.status != 0) state.SkipWithError("the reference failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * a.size()));
}

BENCHMARK(BM_ShuntrRun)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(10)->DisplayAggregatesOnly(true);
BENCHMARK(BM_BlockingWaitpidRun)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(10)->DisplayAggregatesOnly(true);
BENCHMARK(BM_Sha256AndMember)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_Sha256sumAndTar)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly(true);

}  // namespace

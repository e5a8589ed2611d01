// Start-up of cabwright beside a bare Qt widget window of the same size, on a virtual X
// server of its own: the time from starting the program to its window's first frame, and
// the resident memory and threads of the process at that moment; with no yard set up, and
// on the small sample served on a Unix socket (the yard's own way on this machine).
//
// Fairness: both programs are started the same way, with the same environment, one after
// the other in alternating order (so that neither always runs on a warmer cache), each on
// a display emptied of the other's windows. The figures are medians over the iterations;
// the ratios are cabwright's over the bare window's.
#include <benchmark/benchmark.h>

#include "first_frame.h"
#include "support/program.h"
#include "support/sample_server.h"
#include "support/scratch.h"
#include "support/xvfb.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Only ends a start that has gone wrong.
constexpr std::chrono::seconds LIMIT{20};

struct Sample {
  double ms = 0;
  double mib = 0;
  double threads = 0;
};

struct Samples {
  std::vector<double> ms, mib, threads;
  void add(const Sample& s) {
    ms.push_back(s.ms);
    mib.push_back(s.mib);
    threads.push_back(s.threads);
  }
};

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// A number from the process's status lines ("VmRSS:", "Threads:"); 0 when absent.
double status_field(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size()));
  }
  return 0;
}

class Stage {
 public:
  // With `sample`, the small sample yard is served in the home folder and the programs are
  // pointed at it (the bare window ignores it).
  explicit Stage(bool sample) : watcher_(xvfb_.display()) {
    ::chmod(home_.path().c_str(), 0700);
    const std::string home = home_.path().string();
    env_ = {"DISPLAY=" + xvfb_.display(), "QT_QPA_PLATFORM=xcb", "HOME=" + home,
            "XDG_CONFIG_HOME=" + home + "/config", "XDG_STATE_HOME=" + home + "/state",
            "XDG_CACHE_HOME=" + home + "/cache", "XDG_RUNTIME_DIR=" + home};
    if (sample) {
      yard_ = std::make_unique<support::SampleServer>(support::sample_yard(false), home + "/yard.sock");
      env_.push_back("SHUNTR_HOME=" + home);
    }
  }

  // Empty when the stage can be used, else why not.
  std::string problem() const {
    if (xvfb_.display().empty()) return "Xvfb did not start";
    if (!watcher_.ready()) return "the X server has no DAMAGE extension";
    return {};
  }

  // Starts the program, waits for its first frame, reads its memory and threads and
  // ends it. False when it drew nothing.
  bool start(const std::string& program, Sample& sample) {
    const Clock::time_point begun = Clock::now();
    const pid_t pid = support::spawn(program, {program}, env_, null(), null());
    const auto drawn = watcher_.wait(begun + LIMIT);
    if (drawn) {
      sample.ms = std::chrono::duration<double, std::milli>(*drawn - begun).count();
      sample.mib = status_field(pid, "VmRSS:") / 1024.0;
      sample.threads = status_field(pid, "Threads:");
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return drawn.has_value() && watcher_.wait_empty(Clock::now() + LIMIT);
  }

 private:
  static int null() {
    static const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    return fd;
  }

  support::Xvfb xvfb_;
  startup::FirstFrame watcher_;
  support::Scratch home_;
  std::unique_ptr<support::SampleServer> yard_;
  std::vector<std::string> env_;
};

void report(benchmark::State& state, const Samples& bare, const Samples& ours) {
  const double bare_ms = median(bare.ms), ours_ms = median(ours.ms);
  const double bare_mib = median(bare.mib), ours_mib = median(ours.mib);
  const double bare_threads = median(bare.threads), ours_threads = median(ours.threads);
  state.counters["bare_ms"] = bare_ms;
  state.counters["cabwright_ms"] = ours_ms;
  state.counters["ms_ratio"] = bare_ms > 0 ? ours_ms / bare_ms : 0;
  state.counters["bare_MiB"] = bare_mib;
  state.counters["cabwright_MiB"] = ours_mib;
  state.counters["MiB_ratio"] = bare_mib > 0 ? ours_mib / bare_mib : 0;
  state.counters["bare_threads"] = bare_threads;
  state.counters["cabwright_threads"] = ours_threads;
}

void first_frame(benchmark::State& state, Stage& stage) {
  if (const std::string problem = stage.problem(); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  const std::string program = startup::program_under_test(CABWRIGHT_PROGRAM);
  Samples bare, ours;
  bool ours_first = false;
  for (auto _ : state) {
    Sample b, o;
    const bool fine = ours_first ? stage.start(program, o) && stage.start(BARE_WINDOW, b)
                                 : stage.start(BARE_WINDOW, b) && stage.start(program, o);
    if (!fine) {
      state.SkipWithError("a program drew no frame");
      return;
    }
    ours_first = !ours_first;
    bare.add(b);
    ours.add(o);
    state.SetIterationTime(o.ms / 1000.0);
  }
  report(state, bare, ours);
}

void FirstFrame(benchmark::State& state) {
  static Stage stage(false);
  first_frame(state, stage);
}

void FirstFrameOnSample(benchmark::State& state) {
  static Stage stage(true);
  first_frame(state, stage);
}

}  // namespace

// Each iteration starts both programs; the iteration's time is cabwright's.
BENCHMARK(FirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(FirstFrameOnSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

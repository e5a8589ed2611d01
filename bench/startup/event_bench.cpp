// A yard event on its way to the screen: cabwright on a virtual X server of its own, on
// the large sample served over a real socket; each iteration writes one event into the
// window's stream while the window is idle and waits for the window's next drawing. The
// time is from just before the event is written to the X DAMAGE report of that drawing.
// Also how many frames each event drew (the drawings after its first until the window
// rests again count as its own: the reads it starts answer what is shown already, so the
// goal is one), and the resident memory of the process once the sample is read and drawn.
// Goal: a median under 8 ms.
//
// MALLOC_ARENA_MAX, when set for the benchmark, is passed on to cabwright, so that the
// memory with and without an arena limit can be set side by side.
#include <benchmark/benchmark.h>

#include "first_frame.h"
#include "support/program.h"
#include "support/sample_server.h"
#include "support/scratch.h"
#include "support/xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long the window must have drawn nothing to count as idle, and how long an event
// may take to show before it counts as not drawn at all.
constexpr auto IDLE = 150ms;
constexpr auto UNSEEN = 2s;

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double resident_mib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

void EventToScreen(benchmark::State& state) {
  support::Xvfb xvfb;
  startup::FirstFrame watcher(xvfb.display());
  if (xvfb.display().empty() || !watcher.ready()) {
    state.SkipWithError("no X server with the DAMAGE extension");
    return;
  }
  support::Scratch home;
  ::chmod(home.path().c_str(), 0700);
  const std::string dir = home.path().string();
  support::SampleServer yard(support::sample_yard(true), dir + "/yard.sock");
  std::vector<std::string> env = {"DISPLAY=" + xvfb.display(), "QT_QPA_PLATFORM=xcb", "HOME=" + dir,
                                  "XDG_CONFIG_HOME=" + dir + "/config", "XDG_STATE_HOME=" + dir + "/state",
                                  "XDG_CACHE_HOME=" + dir + "/cache", "XDG_RUNTIME_DIR=" + dir,
                                  "SHUNTR_HOME=" + dir};
  if (const char* arenas = std::getenv("MALLOC_ARENA_MAX")) env.push_back(std::string("MALLOC_ARENA_MAX=") + arenas);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const std::string program = startup::program_under_test(CABWRIGHT_PROGRAM);
  const pid_t pid = support::spawn(program, {program}, env, null, null);
  const bool shown = watcher.wait(Clock::now() + 20s).has_value() && watcher.settle(1s, Clock::now() + 60s);
  const double read_mib = resident_mib(pid);
  std::vector<double> times;
  std::size_t unseen = 0;
  std::size_t later = 0;  // drawings after an event's first
  for (auto _ : state) {
    std::size_t after = 0;
    const bool rested = shown && watcher.settle(IDLE, Clock::now() + 10s, &after);
    if (!times.empty()) later += after;
    if (!rested) {
      state.SkipWithError("the window did not come to rest");
      break;
    }
    const Clock::time_point written = Clock::now();
    yard.add_event();
    const auto drawn = watcher.next_drawing(written + UNSEEN);
    const double ms = drawn ? std::chrono::duration<double, std::milli>(*drawn - written).count() : 0;
    if (drawn) {
      times.push_back(ms);
    } else {
      ++unseen;
    }
    state.SetIterationTime(ms / 1000.0);
  }
  std::size_t after = 0;
  if (!times.empty() && watcher.settle(IDLE, Clock::now() + 10s, &after)) later += after;
  state.counters["median_ms"] = median(times);
  state.counters["frames_per_event"] =
      times.empty() ? 0 : static_cast<double>(times.size() + later) / static_cast<double>(times.size());
  state.counters["unseen"] = static_cast<double>(unseen);
  state.counters["read_MiB"] = read_mib;
  state.counters["after_MiB"] = resident_mib(pid);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ::close(null);
}

}  // namespace

BENCHMARK(EventToScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

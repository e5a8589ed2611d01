// draft::dropped_as on a folder of 64 files of 4 MiB and on a 256 MiB zip (stored and
// deflated), beside `cat` and `unzip -p` of the same files in the same run. The peak
// counters are the resident high-water mark of a child that reads the drop once, less the
// child's own before it read.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "draft/dropped.h"
#include "support/scratch.h"
#include "window_deciding/zip_writer.h"

namespace {

constexpr std::size_t FILES = 64;
constexpr std::size_t EACH = 4 * 1048576;

struct Fixture {
  support::Scratch dir;
  std::filesystem::path folder = dir / "folder";
  std::filesystem::path stored = dir / "stored.zip";
  std::filesystem::path deflated = dir / "deflated.zip";

  Fixture() {
    std::filesystem::create_directories(folder);
    std::mt19937_64 random(7);
    std::vector<window::test::ZipMember> raw, packed;
    for (std::size_t i = 0; i < FILES; ++i) {
      std::string data(EACH, '\0');
      // Half noise, half text: the deflated zip has something to inflate.
      for (std::size_t k = 0; k < EACH / 2; k += 8) {
        const std::uint64_t r = random();
        std::memcpy(data.data() + k, &r, 8);
      }
      for (std::size_t k = EACH / 2; k < EACH; ++k) data[k] = static_cast<char>('a' + (k * 7 + i) % 23);
      const std::string name = "file" + std::to_string(100 + i) + ".bin";
      support::write_file(folder / name, data);
      raw.push_back({name, data});
      packed.push_back({name, std::move(data), true});
    }
    support::write_file(stored, window::test::zip(raw));
    support::write_file(deflated, window::test::zip(packed));
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void drop(benchmark::State& state, const std::filesystem::path& path) {
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    auto found = draft::dropped_as(path, false, 0, 64, 0, true);
    bytes = 0;
    for (const auto& f : found) {
      if (f.refused) state.SkipWithError(f.refused->c_str());
      bytes += f.bytes.size();
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}

void shell(benchmark::State& state, const std::string& command) {
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError(command.c_str());
  }
}

// The resident high-water mark, in MiB, of a fresh run of this program that reads the drop
// once (or reads nothing, for the program's own start). A forked child would count the
// parent's pages as its own.
double run_peak(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("DROPS_PEAK", path.c_str(), 1);
    ::execl("/proc/self/exe", "bench_drops", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double peak_of(const std::filesystem::path& path) { return run_peak(path.string()) - run_peak(""); }

// The run that only reads, before the benchmark's own main.
const bool peak_run = [] {
  const char* path = std::getenv("DROPS_PEAK");
  if (path == nullptr) return false;
  if (*path != '\0') {
    auto found = draft::dropped_as(path, false, 0, 64, 0, true);
    benchmark::DoNotOptimize(found);
  }
  ::_exit(0);
}();

void peak(benchmark::State& state, const std::filesystem::path& path) {
  double mib = 0;
  for (auto _ : state) mib = peak_of(path);
  state.counters["peak_MiB"] = mib;
  state.counters["ceiling_MiB"] = 256;
}

void BM_FolderDropped(benchmark::State& s) { drop(s, fixture().folder); }
void BM_FolderCat(benchmark::State& s) { shell(s, "cat " + fixture().folder.string() + "/* > /dev/null"); }
// cat may hand the bytes to /dev/null without copying them: through a pipe it copies them.
void BM_FolderCatPipe(benchmark::State& s) {
  shell(s, "cat " + fixture().folder.string() + "/* | cat > /dev/null");
}
void BM_StoredZipDropped(benchmark::State& s) { drop(s, fixture().stored); }
void BM_StoredZipUnzip(benchmark::State& s) { shell(s, "unzip -p " + fixture().stored.string() + " > /dev/null"); }
void BM_DeflatedZipDropped(benchmark::State& s) { drop(s, fixture().deflated); }
void BM_DeflatedZipUnzip(benchmark::State& s) {
  shell(s, "unzip -p " + fixture().deflated.string() + " > /dev/null");
}
void BM_PeakFolder(benchmark::State& s) { peak(s, fixture().folder); }
void BM_PeakStoredZip(benchmark::State& s) { peak(s, fixture().stored); }
void BM_PeakDeflatedZip(benchmark::State& s) { peak(s, fixture().deflated); }

BENCHMARK(BM_FolderDropped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderCat)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderCatPipe)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoredZipDropped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoredZipUnzip)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeflatedZipDropped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeflatedZipUnzip)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakFolder)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakStoredZip)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakDeflatedZip)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

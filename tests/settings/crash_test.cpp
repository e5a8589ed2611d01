// A writer killed at any moment leaves the old file or the new one whole, never a part. The
// kills land at random times, so a good share of them falls inside a write, while its
// temporary file is there; the test holds that they did, or it would prove nothing.
#include <linux/magic.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "files/kept.h"
#include "settings/settings.h"
#include "support/scratch.h"

namespace {

using settings::Settings;
using support::read_file;
namespace fs = std::filesystem;

// Whether a temporary file of a write is in the folder.
bool temp_in(const fs::path& folder) {
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with(".cabwright-") && name.ends_with(".new")) return true;
  }
  return false;
}

struct Tally {
  int rounds = 0;
  int inside = 0;
};

// Kills a child that writes version a or b of one file over and over, at a random moment,
// until enough kills fell inside a write (or the rounds run out); after every kill the file
// must be one version whole. The next child's first write removes the temporary file a
// killed one left, so a temporary file seen after a kill is the killed child's.
Tally kill_writers(const fs::path& folder, const fs::path& file, const std::function<bool(unsigned)>& write,
                   const std::string& a, const std::string& b, const std::function<void()>& also = {}) {
  constexpr int ENOUGH = 10;
  constexpr int MAX_ROUNDS = 120;
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delay_us(0, 4000);
  Tally tally;
  while (tally.inside < ENOUGH && tally.rounds < MAX_ROUNDS) {
    ++tally.rounds;
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) break;
    pid_t child = ::fork();
    if (child < 0) break;
    if (child == 0) {
      ::close(pipe_fds[0]);
      for (unsigned i = 0;; ++i) {
        char done = write(i) ? '+' : '!';
        if (i == 0 && ::write(pipe_fds[1], &done, 1) != 1) ::_exit(1);
      }
    }
    ::close(pipe_fds[1]);
    // Once the child writes, the kill comes at a random moment of the next few writes.
    char done = 0;
    EXPECT_EQ(::read(pipe_fds[0], &done, 1), 1);
    EXPECT_EQ(done, '+');
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    ::close(pipe_fds[0]);

    if (temp_in(folder)) ++tally.inside;
    const std::string on_disk = read_file(file);
    EXPECT_TRUE(on_disk == a || on_disk == b) << "round " << tally.rounds << ": " << on_disk.size() << " bytes";
    if (also) also();
  }
  // What the last kill left goes with the next write into the folder.
  EXPECT_TRUE(write(0));
  EXPECT_FALSE(temp_in(folder));
  return tally;
}

// A folder beside the test program, which lies on a disk more often than the temporary
// folder does: on a file system in memory a write has no flush to wait for and is over too
// soon for a kill to fall inside it often.
class DiskScratch {
 public:
  DiskScratch() {
    for (const fs::path& base : {fs::current_path(), fs::temp_directory_path()}) {
      std::string pattern = (base / "cabwright-crash-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) continue;
      root_ = pattern;
      return;
    }
  }
  DiskScratch(const DiskScratch&) = delete;
  DiskScratch& operator=(const DiskScratch&) = delete;
  ~DiskScratch() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const fs::path& path() const { return root_; }
  fs::path operator/(const fs::path& rest) const { return root_ / rest; }
  bool in_memory() const {
    struct statfs st {};
    return ::statfs(root_.c_str(), &st) == 0 && (st.f_type == TMPFS_MAGIC || st.f_type == RAMFS_MAGIC);
  }

 private:
  fs::path root_;
};

class CrashSafety : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir.path().empty()); }

  // A good share of the kills inside a write, where the file system lets them fall there.
  // Kills timed by the writes' own reports landed 0 of 200 inside; on a quiet disk about
  // half do now, and one in eight leaves room for a loaded machine and sanitizer builds,
  // where a quarter was seen missed (10 of 47).
  void expect_inside(const Tally& t) {
    RecordProperty("kills_inside", std::to_string(t.inside) + " of " + std::to_string(t.rounds));
    if (dir.in_memory()) return;
    EXPECT_GE(t.inside * 8, t.rounds) << t.inside << " of " << t.rounds << " kills fell inside a write";
  }

  DiskScratch dir;
};

TEST_F(CrashSafety, KilledSettingsWritesLeaveWholeFiles) {
  const auto path = dir / "settings.json";
  // Two versions of different sizes, so a part of one is neither.
  Settings a;
  Settings b;
  b.text = 19;
  b.open = std::string(2000, 'o');
  for (int i = 0; i < 20; ++i) b.yards.push_back(settings::Yard::near("yard " + std::to_string(i), "/run/s.sock"));
  ASSERT_TRUE(a.write(path));

  Tally t = kill_writers(
      dir.path(), path, [&](unsigned i) { return (i % 2 ? a : b).write(path).ok(); }, a.text_of(), b.text_of(),
      [&] { EXPECT_TRUE(Settings::read(path) == a || Settings::read(path) == b); });
  expect_inside(t);
}

TEST_F(CrashSafety, KilledTokenWritesLeaveWholeFiles) {
  const auto path = dir / "yard.token";
  const std::string tok_a(40, 'a');
  const std::string tok_b(500000, 'b');
  auto keep = [&](const std::string& token) {
    auto place = files::token_place(path);
    return place && std::move(*place).keep_as(token, std::nullopt, files::TOKEN).ok();
  };
  ASSERT_TRUE(keep(tok_a));

  Tally t = kill_writers(dir.path(), path, [&](unsigned i) { return keep(i % 2 ? tok_a : tok_b); },
                         tok_a + "\n!cabwright-token-v1\n", tok_b + "\n!cabwright-token-v1\n");
  expect_inside(t);
}

}  // namespace

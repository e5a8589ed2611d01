// Keeping program files whole, and stopping a child with its whole group.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "fetch/child.h"
#include "fetch/keep.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

TEST(Keep, WritesAWholeProgramFileOverWhatWasThere) {
  support::Scratch s;
  fs::path folder = s / "a" / "b";
  auto first = fetch::keep(folder, "tool", "one");
  ASSERT_TRUE(first.ok()) << first.error().text;
  EXPECT_EQ(*first, folder / "tool");
  ::chmod(first->c_str(), 0600);
  auto second = fetch::keep(folder, "tool", "two");
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(support::read_file(folder / "tool"), "two");
  struct stat st {};
  ASSERT_EQ(::stat((folder / "tool").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  // Nothing but the program is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(Keep, RefusesWhatIsNoOneFileName) {
  support::Scratch s;
  for (const std::string& name : std::vector<std::string>{"", ".", "..", "a/b", "a\\b", std::string("a\0b", 3)}) {
    auto r = fetch::keep(s / "f", name, "x");
    ASSERT_FALSE(r.ok()) << name;
    EXPECT_EQ(r.error().text, "the program name must be one file name");
  }
  EXPECT_FALSE(fs::exists(s / "f"));
}

TEST(Keep, PassesOverATemporaryNameLeftByACrash) {
  support::Scratch s;
  const std::uint64_t next = fetch::NEXT_PART.load();
  // The next name and the one after it exist already.
  for (std::uint64_t n : {next, next + 1}) {
    support::write_file(s / (".tool.part." + std::to_string(::getpid()) + "." + std::to_string(n)), "old");
  }
  auto r = fetch::keep(s.path(), "tool", "new");
  ASSERT_TRUE(r.ok()) << r.error().text;
  EXPECT_EQ(support::read_file(s / "tool"), "new");
  EXPECT_EQ(support::read_file(s / (".tool.part." + std::to_string(::getpid()) + "." + std::to_string(next))), "old");
}

TEST(Started, AMissingProgramFailsAtOnceAndABusyOneAfterItsRetries) {
  support::Scratch s;
  auto missing = fetch::started(fetch::Command{s / "none"}, {20, std::chrono::seconds(5)});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory");

  fs::copy_file("/bin/true", s / "busy");
  int writer = ::open((s / "busy").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const auto from = std::chrono::steady_clock::now();
  auto busy = fetch::started(fetch::Command{s / "busy"}, {3, std::chrono::milliseconds(10)});
  ASSERT_FALSE(busy.ok());
  EXPECT_EQ(busy.error(), "Text file busy");
  EXPECT_GE(std::chrono::steady_clock::now() - from, std::chrono::milliseconds(30));
  ::close(writer);
  auto ran = fetch::started(fetch::Command{s / "busy"});
  ASSERT_TRUE(ran.ok());
  fetch::stop_group(*ran);
}

TEST(StopGroup, KillsTheGroupAndReapsTheChild) {
  // A shell that leaves a sleeping process behind in its group and waits itself.
  fetch::Command c{"/bin/sh", {"-c", "sleep 60 & echo $!; wait"}};
  c.out = fetch::Command::Io::Pipe;
  auto child = fetch::started(c);
  ASSERT_TRUE(child.ok());
  std::string line;
  char ch;
  while (::read(child->out(), &ch, 1) == 1 && ch != '\n') line.push_back(ch);
  const int sleeper = std::stoi(line);
  fetch::stop_group(*child);
  EXPECT_TRUE(child->reaped());
  EXPECT_TRUE(WIFSIGNALED(child->wait_status()));
  // The sleeper was in the group; it is gone (or waits to be reaped by init).
  std::string state = support::read_file("/proc/" + std::to_string(sleeper) + "/stat");
  for (int i = 0; i < 1000 && !state.empty() && state.find(") Z") == std::string::npos; ++i) {
    std::this_thread::yield();
    state = support::read_file("/proc/" + std::to_string(sleeper) + "/stat");
  }
  EXPECT_TRUE(state.empty() || state.find(") Z") != std::string::npos) << state;
}

}  // namespace

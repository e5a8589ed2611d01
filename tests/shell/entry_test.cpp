// The program as the operator starts it: its arguments, its environment, its output.
#include "support/program.h"
#include "support/scratch.h"
#include "support/unix_socket.h"
#include "support/xvfb.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <string>
#include <vector>

namespace {

const std::string PROGRAM = CABWRIGHT_PROGRAM;
const std::string NO_DISPLAY =
    "cabwright: the window could not be opened: there is no display (neither WAYLAND_DISPLAY nor DISPLAY is set)\n";

struct ArgsCase {
  const char* name;
  std::vector<std::string> argv;  // the program's own path first
  bool version;
};

class Arguments : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(Arguments, OnlyAnExactVersionAfterThePathPrintsTheVersion) {
  // Without a display a normal start says so and ends, which tells it apart from --version.
  const auto ran = support::run(PROGRAM, GetParam().argv, {});
  ASSERT_TRUE(ran.ended);
  EXPECT_EQ(ran.status, 0);
  if (GetParam().version) {
    EXPECT_EQ(ran.out, "cabwright 0.9.0\n");
    EXPECT_EQ(ran.err, "");
  } else {
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, NO_DISPLAY);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Arguments,
    ::testing::Values(ArgsCase{"alone", {PROGRAM, "--version"}, true},
                      ArgsCase{"after_others", {PROGRAM, "-x", "settings.json", "--version"}, true},
                      ArgsCase{"before_others", {PROGRAM, "--version", "--help"}, true},
                      ArgsCase{"twice", {PROGRAM, "--version", "--version"}, true},
                      ArgsCase{"beside_bytes_that_are_not_utf8", {PROGRAM, "\xff\xfe", "--version"}, true},
                      ArgsCase{"none", {PROGRAM}, false},
                      ArgsCase{"with_a_value", {PROGRAM, "--version=1"}, false},
                      ArgsCase{"short", {PROGRAM, "-version"}, false},
                      ArgsCase{"upper_case", {PROGRAM, "--VERSION"}, false},
                      ArgsCase{"padded", {PROGRAM, " --version"}, false},
                      ArgsCase{"trailing_byte", {PROGRAM, "--version\xff"}, false},
                      ArgsCase{"as_the_programs_path", {"--version"}, false},
                      ArgsCase{"qt_platform_argument_is_not_read", {PROGRAM, "-platform", "offscreen"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Entry, VersionReadsNoEnvironment) {
  // A display that cannot be reached and a reopen folder that cannot be used: neither is looked at.
  const auto ran = support::run(PROGRAM, {PROGRAM, "--version"},
                                {"DISPLAY=:987", "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=/nonexistent", "TMPDIR=/proc"});
  EXPECT_EQ(ran.out, "cabwright 0.9.0\n");
  EXPECT_EQ(ran.err, "");
  EXPECT_EQ(ran.status, 0);
}

TEST(Entry, WithoutADisplayTheOneLineIsSaidAndTheProgramEndsNormally) {
  const std::string nobody = support::unused_display();
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{}, NO_DISPLAY},
      {{"DISPLAY=" + nobody},
       "cabwright: the window could not be opened: cannot connect to the X display \"" + nobody + "\"\n"},
      {{"QT_QPA_PLATFORM=xcb"}, "cabwright: the window could not be opened: DISPLAY is not set\n"},
  };
  for (const auto& [env, line] : cases) {
    const auto ran = support::run(PROGRAM, {PROGRAM}, env);
    ASSERT_TRUE(ran.ended);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, line);
  }
}

class SecondStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(scratch_.path().c_str(), 0700);
    env_ = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + scratch_.path().string()};
  }
  void TearDown() override {
    if (first_ > 0) {
      ::kill(first_, SIGTERM);
      ::waitpid(first_, nullptr, 0);
    }
  }
  pid_t start_first() {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    first_ = support::spawn(PROGRAM, {PROGRAM}, env_, null, null);
    ::close(null);
    return first_;
  }
  bool running(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }
  std::string socket() const { return (scratch_ / "cabwright.reopen").string(); }

  support::Scratch scratch_;
  std::vector<std::string> env_;
  pid_t first_ = -1;
};

TEST_F(SecondStart, IsHandedToTheRunningProgramAndEnds) {
  const pid_t first = start_first();
  ASSERT_TRUE(support::wait_listening(socket()));
  for (int start = 0; start < 2; ++start) {
    // Had it opened a window of its own it would not end.
    const auto second = support::run(PROGRAM, {PROGRAM}, env_);
    ASSERT_TRUE(second.ended) << start;
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "");
    EXPECT_TRUE(running(first));
  }
}

TEST_F(SecondStart, AfterTheFirstWasKilledANewStartIsTheFirstAgain) {
  pid_t first = start_first();
  ASSERT_TRUE(support::wait_listening(socket()));
  ::kill(first, SIGKILL);
  ::waitpid(first, nullptr, 0);
  first_ = -1;
  ASSERT_FALSE(support::can_connect(socket()));

  first = start_first();
  ASSERT_TRUE(support::wait_listening(socket()));
  EXPECT_TRUE(running(first));
  const auto second = support::run(PROGRAM, {PROGRAM}, env_);
  EXPECT_TRUE(second.ended);
  EXPECT_EQ(second.status, 0);
}

}  // namespace

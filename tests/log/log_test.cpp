#include "log/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

#include "support/scratch.h"

namespace {

using namespace std::chrono;
using support::read_file;
using support::Scratch;
using support::write_file;

log::Time at(sys_days day, system_clock::duration in_day, minutes offset) {
  return log::Time{system_clock::time_point(day) + in_day, offset};
}

const log::Time NOON = at(sys_days{2026y / 3 / 1}, hours(12), minutes(0));

// What a file descriptor standing for standard error received.
class Captured {
 public:
  Captured() : path_(scratch_ / "stderr") {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  ~Captured() { ::close(fd_); }
  int fd() const { return fd_; }
  std::string text() const { return read_file(path_); }

 private:
  Scratch scratch_;
  std::filesystem::path path_;
  int fd_;
};

TEST(LogStamp, FormatsLocalTimeWithOffset) {
  struct Case {
    log::Time time;
    const char* want;
  };
  const Case cases[] = {
      {NOON, "2026-03-01T12:00:00.000+00:00"},
      {at(sys_days{2026y / 3 / 1}, hours(9) + minutes(5) + seconds(7) + milliseconds(42), minutes(60)),
       "2026-03-01T10:05:07.042+01:00"},
      {at(sys_days{2026y / 1 / 1}, minutes(30), -minutes(5 * 60 + 30)),
       "2025-12-31T19:00:00.000-05:30"},
      {at(sys_days{2024y / 2 / 29}, hours(23) + minutes(59) + seconds(59) + milliseconds(999), minutes(345)),
       "2024-03-01T05:44:59.999+05:45"},
  };
  for (const auto& c : cases) EXPECT_EQ(log::stamp(c.time), c.want);
}

TEST(LogStamp, CutsSubMillisecondsWithoutRoundingUp) {
  auto t = at(sys_days{2026y / 3 / 1}, seconds(1) - microseconds(1), minutes(0));
  EXPECT_EQ(log::stamp(t), "2026-03-01T00:00:00.999+00:00");
}

TEST(LogLine, StampSpaceMessageLineFeed) {
  EXPECT_EQ(log::line(NOON, "hello"), "2026-03-01T12:00:00.000+00:00 hello\n");
  EXPECT_EQ(log::line(NOON, "two\nlines"), "2026-03-01T12:00:00.000+00:00 two\nlines\n");
}

TEST(LogVisible, EscapesControlsButLineFeedAndTab) {
  struct Case {
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"plain text", "plain text"},
      {"a\tb\nc", "a\tb\nc"},
      {"\x1b[2Jgone", "\\x1b[2Jgone"},
      {"back\rover", "back\\x0dover"},
      {std::string("nul\0here", 8), "nul\\x00here"},
      {"del\x7f", "del\\x7f"},
      {"bell\x07", "bell\\x07"},
      {"csi \xc2\x9b" "31m", "csi \\xc2\\x9b31m"},
      {"caf\xc3\xa9 \xc2\xa0nbsp", "caf\xc3\xa9 \xc2\xa0nbsp"},
      {"lone \xc2", "lone \xc2"},
  };
  for (const auto& c : cases) EXPECT_EQ(log::visible(c.in), c.want) << c.in;
}

TEST(LogFile, PathFromEnvironment) {
  struct Case {
    const char* state;
    const char* home;
    std::optional<std::filesystem::path> want;
  };
  const Case cases[] = {
      {"/state", "/home/op", std::filesystem::path("/state/cabwright/cabwright.log")},
      {"relative", "/home/op", std::filesystem::path("/home/op/.local/state/cabwright/cabwright.log")},
      {"", "/home/op", std::filesystem::path("/home/op/.local/state/cabwright/cabwright.log")},
      {nullptr, "/home/op", std::filesystem::path("/home/op/.local/state/cabwright/cabwright.log")},
      {nullptr, "home", std::nullopt},
      {"", "", std::nullopt},
      {nullptr, nullptr, std::nullopt},
      {"/st\xff", nullptr, std::filesystem::path("/st\xff/cabwright/cabwright.log")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(log::file_from(c.state, c.home), c.want)
        << (c.state ? c.state : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

TEST(LogKeep, CreatesFoldersAndAppends) {
  Scratch dir;
  auto path = dir / "a/b/cabwright/cabwright.log";
  ASSERT_TRUE(log::keep(path, NOON, "one"));
  ASSERT_TRUE(log::keep(path, NOON, "two"));
  EXPECT_EQ(read_file(path),
            "2026-03-01T12:00:00.000+00:00 one\n2026-03-01T12:00:00.000+00:00 two\n");
}

TEST(LogKeep, EscapesInTheFile) {
  Scratch dir;
  auto path = dir / "cabwright.log";
  ASSERT_TRUE(log::keep(path, NOON, "x\x1b]0;title\x07y"));
  EXPECT_EQ(read_file(path), "2026-03-01T12:00:00.000+00:00 x\\x1b]0;title\\x07y\n");
}

TEST(LogKeep, RotatesOnlyPastTheThreshold) {
  const std::string message = "m";
  const auto line = log::line(NOON, message);
  struct Case {
    std::uintmax_t extra;  // bytes the file and the line hold beyond the threshold
    bool rotated;
  };
  for (auto c : {Case{0, false}, Case{1, true}}) {
    Scratch dir;
    auto path = dir / "cabwright.log";
    const std::string before(log::ROTATE_AT + c.extra - line.size(), 'o');
    write_file(path, before);
    ASSERT_TRUE(log::keep(path, NOON, message));
    if (c.rotated) {
      EXPECT_EQ(read_file(path), line);
      EXPECT_EQ(read_file(path.native() + ".1"), before);
    } else {
      EXPECT_EQ(read_file(path), before + line);
      EXPECT_FALSE(std::filesystem::exists(path.native() + ".1"));
    }
  }
}

TEST(LogKeep, SecondRotationReplacesTheFirst) {
  Scratch dir;
  auto path = dir / "cabwright.log";
  const std::string first(log::ROTATE_AT, '1');
  write_file(path, first);
  ASSERT_TRUE(log::keep(path, NOON, "a"));
  ASSERT_EQ(read_file(path.native() + ".1"), first);

  const std::string second(log::ROTATE_AT, '2');
  write_file(path, second);
  ASSERT_TRUE(log::keep(path, NOON, "b"));
  EXPECT_EQ(read_file(path.native() + ".1"), second);
  EXPECT_EQ(read_file(path), log::line(NOON, "b"));
}

TEST(LogKeep, FolderInPlaceOfFileFails) {
  Scratch dir;
  auto path = dir / "cabwright.log";
  std::filesystem::create_directory(path);
  auto kept = log::keep(path, NOON, "x");
  ASSERT_FALSE(kept);
  EXPECT_EQ(kept.error(), std::errc::is_a_directory);
}

TEST(LogKeep, ParentThatIsAFileFails) {
  Scratch dir;
  write_file(dir / "plain", "x");
  auto kept = log::keep(dir / "plain/cabwright/cabwright.log", NOON, "x");
  ASSERT_FALSE(kept);
}

TEST(LogKeep, ThreadsNeverInterleaveWithinALine) {
  Scratch dir;
  auto path = dir / "cabwright.log";
  constexpr int LINES = 400;
  // Long lines and a low ceiling of the file make rotation happen while both write.
  auto writer = [&](char c) {
    const std::string message(5000, c);
    for (int i = 0; i < LINES; ++i) ASSERT_TRUE(log::keep(path, NOON, message));
  };
  std::thread a(writer, 'a');
  std::thread b(writer, 'b');
  a.join();
  b.join();

  std::size_t seen = 0;
  for (const auto& file : {path, std::filesystem::path(path.native() + ".1")}) {
    std::istringstream in(read_file(file));
    std::string l;
    while (std::getline(in, l)) {
      ++seen;
      ASSERT_EQ(l.size(), 30u + 5000u);
      auto body = l.substr(30);
      ASSERT_TRUE(body == std::string(5000, 'a') || body == std::string(5000, 'b'));
    }
  }
  EXPECT_GT(seen, 0u);
}

TEST(LogSay, WritesStandardErrorAndTheFile) {
  Scratch dir;
  Captured err;
  auto path = dir / "cabwright" / "cabwright.log";
  log::say_to("yard \x1b[31mred", path, NOON, err.fd());
  EXPECT_EQ(err.text(), "cabwright: yard \\x1b[31mred\n");
  EXPECT_EQ(read_file(path), "2026-03-01T12:00:00.000+00:00 yard \\x1b[31mred\n");
}

TEST(LogSay, WithoutFileOnlyStandardError) {
  Captured err;
  log::say_to("alone", std::nullopt, NOON, err.fd());
  EXPECT_EQ(err.text(), "cabwright: alone\n");
}

TEST(LogSay, FolderInPlaceOfFileIsReported) {
  Scratch dir;
  Captured err;
  auto path = dir / "cabwright.log";
  std::filesystem::create_directory(path);
  log::say_to("lost", path, NOON, err.fd());
  EXPECT_EQ(err.text(), "cabwright: lost\ncabwright: no line in the log " + path.native() +
                            ": Is a directory\n");
}

TEST(LogSay, FailedWriteIsReported) {
  Scratch dir;
  Captured err;
  auto path = dir / "cabwright.log";
  std::filesystem::create_symlink("/dev/full", path);
  log::say_to("full", path, NOON, err.fd());
  EXPECT_EQ(err.text(), "cabwright: full\ncabwright: no line in the log " + path.native() +
                            ": No space left on device\n");
}

TEST(LogSay, ReportedPathIsEscaped) {
  Scratch dir;
  Captured err;
  auto folder = dir / "x\ry";
  auto path = folder / "cabwright.log";
  std::filesystem::create_directories(path);
  log::say_to("lost", path, NOON, err.fd());
  EXPECT_EQ(err.text(), "cabwright: lost\ncabwright: no line in the log " + dir.path().native() +
                            "/x\\x0dy/cabwright.log: Is a directory\n");
}

TEST(LogSay, UsesTheStateHome) {
  Scratch dir;
  ASSERT_EQ(::setenv("XDG_STATE_HOME", dir.path().c_str(), 1), 0);
  auto path = log::file();
  ::unsetenv("XDG_STATE_HOME");
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, dir / "cabwright/cabwright.log");
}

TEST(LogNow, OffsetMatchesTheLocalZone) {
  ASSERT_EQ(::setenv("TZ", "UTC", 1), 0);
  ::tzset();
  EXPECT_EQ(log::now().offset, minutes(0));
  ASSERT_EQ(::setenv("TZ", "<+0530>-5:30", 1), 0);
  ::tzset();
  EXPECT_EQ(log::now().offset, minutes(330));
  ::unsetenv("TZ");
  ::tzset();
}

}  // namespace

#include "shell/reopen.h"

#include "support/scratch.h"
#include "support/unix_socket.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr uid_t NOBODY = 65534;

shell::Getenv env_of(std::map<std::string, std::string> values) {
  return [values](const char* name) -> std::optional<std::string> {
    auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

mode_t mode_of(const fs::path& path) {
  struct stat st{};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

std::string own_folder() { return "cabwright-" + std::to_string(::geteuid()); }

// How the scratch folder is prepared, and where the socket should then be.
enum class Runtime { private_folder, open_folder, relative, unset, symlink };

class SocketPath : public ::testing::TestWithParam<Runtime> {};

TEST_P(SocketPath, IsInAFolderOfThisUserAlone) {
  support::Scratch scratch;
  const fs::path runtime = scratch / "run";
  fs::create_directory(runtime);
  ::chmod(runtime.c_str(), GetParam() == Runtime::open_folder ? 0755 : 0700);
  std::map<std::string, std::string> env{{"TMPDIR", scratch.path().string()}};
  switch (GetParam()) {
    case Runtime::private_folder:
    case Runtime::open_folder:
      env["XDG_RUNTIME_DIR"] = runtime.string();
      break;
    case Runtime::relative:
      env["XDG_RUNTIME_DIR"] = "run";
      break;
    case Runtime::unset:
      break;
    case Runtime::symlink:
      fs::create_directory_symlink(runtime, scratch / "link");
      env["XDG_RUNTIME_DIR"] = (scratch / "link").string();
      break;
  }
  const auto path = shell::reopen_socket_path(env_of(env));
  ASSERT_TRUE(path.ok()) << path.error();
  if (GetParam() == Runtime::private_folder) {
    EXPECT_EQ(*path, (runtime / "cabwright.reopen").string());
  } else {
    const fs::path folder = scratch / own_folder();
    EXPECT_EQ(*path, (folder / "reopen").string());
    EXPECT_EQ(mode_of(folder), 0700u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SocketPath,
                         ::testing::Values(Runtime::private_folder, Runtime::open_folder, Runtime::relative,
                                           Runtime::unset, Runtime::symlink));

TEST(SocketPath, RefusesAFallbackFolderOthersCouldUse) {
  enum class Squat { open_mode, other_owner, symlink };
  for (Squat squat : {Squat::open_mode, Squat::other_owner, Squat::symlink}) {
    support::Scratch scratch;
    const fs::path folder = scratch / own_folder();
    switch (squat) {
      case Squat::open_mode:
        fs::create_directory(folder);
        ::chmod(folder.c_str(), 0777);
        break;
      case Squat::other_owner:
        if (::geteuid() != 0) continue;  // only root can hand a folder to someone else
        fs::create_directory(folder);
        ::chmod(folder.c_str(), 0700);
        ASSERT_EQ(::chown(folder.c_str(), NOBODY, NOBODY), 0);
        break;
      case Squat::symlink:
        fs::create_directory(scratch / "elsewhere");
        ::chmod((scratch / "elsewhere").c_str(), 0700);
        fs::create_directory_symlink(scratch / "elsewhere", folder);
        break;
    }
    const auto path = shell::reopen_socket_path(env_of({{"TMPDIR", scratch.path().string()}}));
    ASSERT_FALSE(path.ok()) << static_cast<int>(squat);
    EXPECT_EQ(path.error(), "the folder " + folder.string() + " is not this user's alone");
  }
}

TEST(ActivationToken, IsForwardedOnlyWhenPlain) {
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases{
      {std::nullopt, ""},
      {"", ""},
      {"kwin-4711_TIME123", "kwin-4711_TIME123"},
      {"a b", ""},
      {"line\nbreak", ""},
      {"caf\xC3\xA9", ""},
      {std::string(512, 'x'), std::string(512, 'x')},
      {std::string(513, 'x'), ""},
  };
  for (const auto& [given, forwarded] : cases) {
    std::map<std::string, std::string> env;
    if (given) env["XDG_ACTIVATION_TOKEN"] = *given;
    EXPECT_EQ(shell::activation_token(env_of(env)), forwarded) << given.value_or("(unset)");
  }
}

// One program listening in this thread; later starts run in threads of their own, as
// they would in other processes, while this thread serves them.
class Handover : public ::testing::Test {
 protected:
  std::string path() const { return (scratch_ / "cabwright.reopen").string(); }

  std::unique_ptr<shell::Reopen> first() {
    return std::make_unique<shell::Reopen>(path(), [this](const std::string& token) { tokens_.push_back(token); },
                                           5s);
  }

  // Starts a later program's Reopen in a thread, serving this thread's events meanwhile.
  shell::Reopen::Outcome later(const std::string& token, std::chrono::milliseconds limit = 5s) {
    std::atomic<bool> done{false};
    shell::Reopen::Outcome outcome{};
    std::thread other([&] {
      shell::Reopen reopen(path(), [](const std::string&) {}, limit);
      outcome = reopen.start(token);
      done = true;
    });
    QDeadlineTimer cap(20000);
    while (!done && !cap.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    other.join();
    // Let the listening side finish with the connection.
    QCoreApplication::processEvents();
    return outcome;
  }

  support::Scratch scratch_;
  std::vector<std::string> tokens_;
};

TEST_F(Handover, ALaterStartIsHandedToTheFirst) {
  auto reopen = first();
  ASSERT_EQ(reopen->start(""), shell::Reopen::Outcome::listening);
  EXPECT_EQ(mode_of(path()) & 077, 0u);
  EXPECT_EQ(later("token-1"), shell::Reopen::Outcome::handed_over);
  EXPECT_EQ(later(""), shell::Reopen::Outcome::handed_over);
  EXPECT_EQ(tokens_, (std::vector<std::string>{"token-1", ""}));
}

TEST_F(Handover, ASocketLeftBehindIsTakenOver) {
  const int stale = support::listen_at(path());
  ASSERT_GE(stale, 0);
  ::close(stale);
  ASSERT_FALSE(support::can_connect(path()));
  auto reopen = first();
  EXPECT_EQ(reopen->start(""), shell::Reopen::Outcome::listening);
  EXPECT_EQ(later(""), shell::Reopen::Outcome::handed_over);
}

TEST_F(Handover, SomethingElseAtTheNameIsLeftAlone) {
  support::write_file(path(), "not a socket");
  auto reopen = first();
  EXPECT_EQ(reopen->start(""), shell::Reopen::Outcome::alone);
  EXPECT_EQ(support::read_file(path()), "not a socket");
}

TEST_F(Handover, AnotherUsersSocketIsNeitherUsedNorRemoved) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a socket to another user";
  const int theirs = support::listen_at(path());
  ASSERT_GE(theirs, 0);
  ASSERT_EQ(::chown(path().c_str(), NOBODY, NOBODY), 0);
  auto reopen = first();
  EXPECT_EQ(reopen->start(""), shell::Reopen::Outcome::alone);
  EXPECT_TRUE(fs::exists(path()));
  ::close(theirs);
}

TEST_F(Handover, AProgramThatDoesNotAnswerKeepsItsNameAndThisOneRunsAlone) {
  const int silent = support::listen_at(path());
  ASSERT_GE(silent, 0);
  EXPECT_EQ(later("", 50ms), shell::Reopen::Outcome::alone);
  EXPECT_TRUE(support::can_connect(path()));
  ::close(silent);
}

TEST_F(Handover, AProgramTooBusyToTakeTheCallKeepsItsNameAndThisOneRunsAlone) {
  // A listener that takes no calls, with its queue full.
  const int busy = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un addr = support::unix_address(path());
  ASSERT_EQ(::bind(busy, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(busy, 0), 0);
  std::vector<int> queued;
  for (int tries = 0; tries < 64; ++tries) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd);
      break;
    }
    queued.push_back(fd);
  }
  EXPECT_EQ(later("", 50ms), shell::Reopen::Outcome::alone);
  EXPECT_EQ(fs::status(path()).type(), fs::file_type::socket);
  for (int fd : queued) ::close(fd);
  ::close(busy);
}

TEST_F(Handover, AWrongLineIsDroppedAndABadTokenIsNotForwarded) {
  auto reopen = first();
  ASSERT_EQ(reopen->start(""), shell::Reopen::Outcome::listening);
  auto say = [&](const std::string& line) {
    std::atomic<bool> done{false};
    std::string answer;
    std::thread other([&] {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const sockaddr_un addr = support::unix_address(path());
      if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
        (void)!::write(fd, line.data(), line.size());
        char buf[64];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0) answer.append(buf, static_cast<std::size_t>(n));
      }
      ::close(fd);
      done = true;
    });
    QDeadlineTimer cap(20000);
    while (!done && !cap.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    other.join();
    return answer;
  };
  EXPECT_EQ(say("hello\n"), "");
  EXPECT_EQ(say("reopen\x01\n"), "");
  EXPECT_EQ(say("reopen two words\n"), "shown\n");
  EXPECT_EQ(say(std::string(2000, 'r') + "\n"), "");
  EXPECT_EQ(tokens_, std::vector<std::string>{""});
}

}  // namespace

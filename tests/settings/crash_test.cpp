// A writer killed at any moment leaves the old file or the new one whole, never a part.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>

#include "settings/settings.h"
#include "support/scratch.h"
#include "yard/kept.h"

namespace {

using settings::Settings;
using support::read_file;

TEST(CrashSafety, KilledWritersLeaveWholeFiles) {
  support::Scratch dir;
  const auto settings_path = dir / "settings.json";
  const auto token_path = dir / "yard.token";

  // Two versions of each, of different sizes, so a part of one is neither.
  Settings a;
  Settings b;
  b.text = 19;
  b.open = std::string(20000, 'o');
  for (int i = 0; i < 200; ++i) b.yards.push_back(settings::Yard::near("yard " + std::to_string(i), "/run/s.sock"));
  const std::string tok_a(40, 'a');
  const std::string tok_b(9000, 'b');
  const std::string file_a = a.text_of();
  const std::string file_b = b.text_of();
  const std::string kept_a = tok_a + "\n!cabwright-token-v1\n";
  const std::string kept_b = tok_b + "\n!cabwright-token-v1\n";

  ASSERT_TRUE(a.write(settings_path));
  {
    auto place = yard::token_place(token_path);
    ASSERT_TRUE(place);
    ASSERT_TRUE(std::move(*place).keep_as(tok_a, std::nullopt, yard::TOKEN));
  }

  std::mt19937 random(std::random_device{}());
  for (int round = 0; round < 25; ++round) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_fds[0]);
      for (unsigned i = 0;; ++i) {
        bool ok = (i % 2 ? a : b).write(settings_path).ok();
        auto place = yard::token_place(token_path);
        ok = ok && place && std::move(*place).keep_as(i % 2 ? tok_a : tok_b, std::nullopt, yard::TOKEN).ok();
        char done = ok ? '+' : '!';
        if (::write(pipe_fds[1], &done, 1) != 1) ::_exit(1);
      }
    }
    ::close(pipe_fds[1]);
    // Let the child finish a few writes, then kill it in the middle of the next ones.
    const int writes = std::uniform_int_distribution<int>(1, 4)(random);
    for (int i = 0; i < writes; ++i) {
      char done = 0;
      ASSERT_EQ(::read(pipe_fds[0], &done, 1), 1);
      ASSERT_EQ(done, '+');
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(pipe_fds[0]);

    const std::string on_disk = read_file(settings_path);
    EXPECT_TRUE(on_disk == file_a || on_disk == file_b) << "round " << round << ": " << on_disk.size() << " bytes";
    const std::string token = read_file(token_path);
    EXPECT_TRUE(token == kept_a || token == kept_b) << "round " << round << ": " << token.size() << " bytes";
    EXPECT_TRUE(Settings::read(settings_path) == a || Settings::read(settings_path) == b);
  }
}

}  // namespace

// Writers' names kept once: a name reads back as given, equal names are one writer and
// different ones never are, however the name was spelled in code and on whatever thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "model/waiting.h"
#include "model/writer.h"

namespace model {
namespace {

const std::vector<std::string> NAMES = {
    "",
    "bo",
    "Bo",
    "bo ",
    "zed@far",
    "zoë",
    "a writer whose name is far longer than any short string kept inside its own object",
    std::string("nul\0inside", 10),
};

TEST(Writer, ANameReadsBackAsGivenAndIsEqualOnlyToItself) {
  for (const auto& a : NAMES) {
    EXPECT_EQ(Writer(a).name(), a);
    EXPECT_EQ(Writer(std::string_view(a)), Writer(a));
    for (const auto& b : NAMES) EXPECT_EQ(Writer(a) == Writer(b), a == b) << "'" << a << "' and '" << b << "'";
  }
  EXPECT_EQ(Writer(), Writer(""));
  EXPECT_EQ(Writer("cy"), Writer(std::string("cy")));
}

TEST(Writer, WritersMadeOnManyThreadsAtOnceAreOneWriterPerName) {
  constexpr int THREADS = 8;
  constexpr int ROUNDS = 2000;
  std::vector<std::vector<Writer>> made(THREADS);
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([t, &made] {
      for (int i = 0; i < ROUNDS; ++i) made[t].emplace_back("writer " + std::to_string((i * 7 + t) % 500));
    });
  }
  for (auto& t : threads) t.join();
  for (int t = 0; t < THREADS; ++t) {
    for (int i = 0; i < ROUNDS; ++i) {
      const std::string name = "writer " + std::to_string((i * 7 + t) % 500);
      ASSERT_EQ(made[t][i].name(), name);
      ASSERT_EQ(made[t][i], Writer(name));
    }
  }
}

TEST(Writer, WaitingLettersKeepTheirWritersAsTheFrontIsAcknowledged) {
  WaitingLetters waiting;
  for (std::uint64_t seq = 1; seq <= 3000; ++seq) waiting[seq] = Waiting{NAMES[seq % NAMES.size()], seq % 3 == 0};
  waiting.erase(waiting.begin(), waiting.upper_bound(2000));
  ASSERT_EQ(waiting.size(), 1000u);
  for (const auto& [seq, w] : waiting) {
    ASSERT_EQ(w.from.name(), NAMES[seq % NAMES.size()]) << seq;
    ASSERT_EQ(w.seen, seq % 3 == 0) << seq;
  }
}

}  // namespace
}  // namespace model

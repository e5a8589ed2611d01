// Running shuntr: the command line, the five endings of a run and the reading of its answer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "stand_in.h"
#include "support/scratch.h"

namespace {

using cabtest::StandIn;
using Words = std::vector<std::string>;

TEST(Command, ComposesItsArgumentsInOrder) {
  struct Case {
    const char* name;
    bool home;
    std::optional<std::string> actor;
    Words words;
    Words extra;
    Words want;  // after the program
  };
  for (const Case& c : {
           Case{"bare", false, {}, {"status"}, {}, {"status", "--json"}},
           Case{"home", true, {}, {"status"}, {}, {"status", "--json", "--home", "/y/home"}},
           Case{"actor", false, "ops", {"up"}, {}, {"up", "--json", "--actor=ops"}},
           Case{"home and actor", true, "ops", {"up"}, {"x"}, {"up", "--json", "--home", "/y/home", "--actor=ops", "--", "x"}},
           Case{"extras", true, {}, {"depot", "init", "--yes"}, {"site"},
                {"depot", "init", "--yes", "--json", "--home", "/y/home", "--", "site"}},
       }) {
    setup::Shuntr s;
    s.program = "/opt/shuntr";
    s.path = "/usr/bin";
    if (c.home) s.home = "/y/home";
    s.actor = c.actor;
    fetch::Command cmd = s.command(c.words, c.extra);
    Words want{"/opt/shuntr"};
    want.insert(want.end(), c.want.begin(), c.want.end());
    EXPECT_EQ(cmd.argv(), want) << c.name;
    EXPECT_EQ(cmd.path, "/usr/bin") << c.name;
  }
}

TEST(Run, ReadsOneValueWhateverWhiteSpaceStandsAroundIt) {
  StandIn s;
  s.script(R"({"status": {"out": "\n  {\"server\": {\"running\": true}}  \n\n", "status": 3}})");
  auto ran = s.shuntr().run({"status"});
  ASSERT_TRUE(ran.ok()) << ran.error();
  EXPECT_EQ(ran->status, 3);
  EXPECT_EQ(json::write(ran->value), R"({"server":{"running":true}})");
}

TEST(Run, WordsEveryEnding) {
  struct Case {
    const char* name;
    const char* script;
    Words words;
    std::string sentence;
  };
  for (const Case& c : {
           Case{"empty", R"({"status": {"out": "", "status": 2}})", {"status"},
                "shuntr status answered what cabwright cannot read (status 2)."},
           Case{"two values", R"({"status": {"out": "{} {}"}})", {"status"},
                "shuntr status answered what cabwright cannot read (status 0)."},
           Case{"not json", R"({"bdp status": {"out": "running\n"}})", {"bdp", "status"},
                "shuntr bdp answered what cabwright cannot read (status 0)."},
           Case{"cut past the cap", R"({"doctor": {"out": "[", "pad": 5000000}})", {"doctor"},
                "shuntr doctor answered what cabwright cannot read (status 0)."},
       }) {
    StandIn s;
    s.script(c.script);
    auto ran = s.shuntr().run(c.words);
    ASSERT_FALSE(ran.ok()) << c.name;
    EXPECT_EQ(ran.error(), c.sentence) << c.name;
  }
}

TEST(Run, AProgramThatCannotStartIsSaidSo) {
  setup::Shuntr s;
  s.program = "/nonexistent/shuntr";
  auto ran = s.run({"status"});
  ASSERT_FALSE(ran.ok());
  EXPECT_EQ(ran.error(), "shuntr could not be started (No such file or directory).");
}

TEST(Run, AnAnswerFollowedByASignalEndsWithStatusMinusOne) {
  StandIn s;
  s.script(R"({"up": [{"json": {"up": true}, "signal": 15}, {"json": {"error": "held"}, "signal": 15}]})");
  auto ran = s.shuntr().run({"up"});
  ASSERT_TRUE(ran.ok()) << ran.error();
  EXPECT_EQ(ran->status, -1);
  auto done = std::move(*ran).done("up");
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error(), "shuntr up ended with status -1.");
  auto again = s.shuntr().run({"up"});
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(std::move(*again).done("up").error(), "held");
}

TEST(Done, TheErrorStringDecidesWhateverTheStatus) {
  struct Case {
    const char* name;
    const char* value;
    int status;
    std::optional<std::string> sentence;  // none: the value is the answer
  };
  for (const Case& c : {
           Case{"error at status 0", R"({"error": "no yard here"})", 0, "no yard here"},
           Case{"empty error", R"({"error": ""})", 0, "shuntr settings set failed without saying why."},
           Case{"error that is a number", R"({"error": 3})", 0, std::nullopt},
           Case{"status 4", R"({"ok": true})", 4, "shuntr settings set ended with status 4."},
           Case{"array", R"([1])", 0, std::nullopt},
       }) {
    setup::Ran ran{*json::parse(c.value), c.status};
    auto done = std::move(ran).done("settings set");
    if (c.sentence) {
      ASSERT_FALSE(done.ok()) << c.name;
      EXPECT_EQ(done.error(), *c.sentence) << c.name;
    } else {
      ASSERT_TRUE(done.ok()) << c.name;
      EXPECT_EQ(*done, *json::parse(c.value)) << c.name;
    }
  }
}

TEST(Run, TheLimitStopsTheWholeGroupAndNamesTheFirstWord) {
  StandIn s;
  s.script(R"({"bdp status": {"grandchild": true, "hang": true}})");
  setup::Shuntr sh = s.shuntr();
  sh.timing.limit = std::chrono::milliseconds(300);
  auto ran = sh.run({"bdp", "status"});
  ASSERT_FALSE(ran.ok());
  EXPECT_EQ(ran.error(), "shuntr bdp did not end in 1 minutes, and was stopped.");
  auto pids = cabtest::pids_in(s.home() / "grandchild.pid");
  ASSERT_EQ(pids.size(), 1u);
  EXPECT_TRUE(cabtest::ends_within(pids[0], 5000)) << "the grandchild outlived the stop";
  int child = static_cast<int>(s.calls().at(0).find("pid")->as_double());
  EXPECT_TRUE(cabtest::ends_within(child, 0)) << "the stopped child was left unreaped";
}

TEST(Run, AGrandchildHoldingTheOutputDoesNotHoldTheRun) {
  StandIn s;
  s.script(R"({"up": {"json": {"up": true}, "grandchild": true}})");
  setup::Shuntr sh = s.shuntr();
  sh.timing.limit = std::chrono::milliseconds(20000);
  const auto from = std::chrono::steady_clock::now();
  auto ran = sh.run({"up"});
  ASSERT_TRUE(ran.ok()) << ran.error();
  EXPECT_EQ(json::write(ran->value), R"({"up":true})");
  EXPECT_LT(std::chrono::steady_clock::now() - from, std::chrono::seconds(10));
}

TEST(Run, MoreThanTheCapIsDrainedAndCut) {
  StandIn s;
  // An answer followed by 5 MB of white space: the child is not left blocked on a full pipe,
  // and the first 4 MiB still read as the answer.
  s.script(R"({"doctor": {"json": {"yard": true}, "pad": 5000000}})");
  auto ran = s.shuntr().run({"doctor"});
  ASSERT_TRUE(ran.ok()) << ran.error();
  EXPECT_EQ(json::write(ran->value), R"({"yard":true})");
}

TEST(Run, TheChildGetsItsOwnGroupACleanStartAndNoVoiceKey) {
  StandIn s;
  support::ScopedEnv env;
  env.set("CABWRIGHT_OPENAI_KEY", "sk-secret");
  auto ran = s.shuntr().run({"status"});
  ASSERT_TRUE(ran.ok()) << ran.error();
  auto call = s.calls().at(0);
  EXPECT_EQ(*call.find("voice_key"), json::Value(false));
  EXPECT_EQ(*call.find("own_group"), json::Value(true));
  EXPECT_EQ(*call.find("mask_empty"), json::Value(true));
  EXPECT_EQ(*call.find("sigpipe_default"), json::Value(true));
  EXPECT_EQ(*call.find("path"), json::Value("/usr/bin:/bin"));
  EXPECT_EQ(json::write(*call.find("fds")), "[]");
}

TEST(Run, AProgramJustWrittenIsStartedOnALaterTry) {
  StandIn s;
  setup::Shuntr sh = s.shuntr();
  std::filesystem::path fresh = s.bin() / "fresh";
  std::filesystem::copy_file(s.program(), fresh);
  sh.program = fresh;
  int writer = ::open(fresh.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  sh.timing.busy = {0, std::chrono::milliseconds(1)};
  auto busy = sh.run({"status"});
  ASSERT_FALSE(busy.ok());
  EXPECT_EQ(busy.error(), "shuntr could not be started (Text file busy).");
  // The writer lets go while the start is being retried.
  sh.timing.busy = {20, std::chrono::milliseconds(50)};
  std::thread let_go([&] { ::close(writer); });
  auto ran = sh.run({"status"});
  let_go.join();
  EXPECT_TRUE(ran.ok()) << ran.error();
}

}  // namespace

// The interactive harness login against the stand-in: needs read from its lines, answers
// written to it, and the two ways a dropped login ends.
#include <gtest/gtest.h>

#include <csignal>

#include "setup/login.h"
#include "stand_in.h"

namespace {

using cabtest::StandIn;
using setup::Need;

// As the program's entry does: writing to a login that has gone fails as an error.
class NoBrokenPipeSignal : public testing::Environment {
 public:
  void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }
};
testing::Environment* const no_broken_pipe = testing::AddGlobalTestEnvironment(new NoBrokenPipeSignal);

TEST(NeedRead, Lines) {
  struct Case {
    const char* line;
    std::optional<Need> need;
  };
  for (const Case& c : {
           Case{"", std::nullopt},
           Case{"plain text", std::nullopt},
           Case{"[1]", std::nullopt},
           Case{R"({"need": "dance"})", std::nullopt},
           Case{R"({"need": 3})", std::nullopt},
           Case{R"({"other": 1})", std::nullopt},
           Case{R"({"need": "input"} x)", std::nullopt},
           Case{R"({"error": "no", "done": true})", Need{Need::Error{"no"}}},
           Case{R"({"done": true, "need": "input"})", Need{Need::Done{"", false}}},
           Case{R"({"error": 3})", Need{Need::Error{"shuntr harness login failed without saying why."}}},
           Case{R"({"error": null})", Need{Need::Error{"shuntr harness login failed without saying why."}}},
           Case{R"({"error": ""})", Need{Need::Error{"shuntr harness login failed without saying why."}}},
           Case{R"({"done": false})", Need{Need::Done{"", false}}},
           Case{R"({"done": 1, "try": {"output": "logged in", "proved": true}})", Need{Need::Done{"logged in", true}}},
           Case{R"({"done": 1, "try": {"proved": "true"}})", Need{Need::Done{"", false}}},
           Case{R"({"done": 1, "try": "x"})", Need{Need::Done{"", false}}},
           Case{R"({"need": "input", "text": "Your key?"})", Need{Need::Input{"Your key?"}}},
           Case{R"({"need": "input", "text": 5})", Need{Need::Input{""}}},
           Case{R"({"need": "confirm"})", Need{Need::Confirm{""}}},
           Case{R"({"need": "choose", "text": "Which?", "options": ["a", 2, "b"]})", Need{Need::Choose{"Which?", {"a", "b"}}}},
           Case{R"({"need": "choose", "text": "Which?"})", Need{Need::Choose{"Which?", {}}}},
           Case{R"({"need": "choose", "options": {"a": 1}})", Need{Need::Choose{"", {}}}},
           Case{R"({"need": "open_url", "url": "https://login.example/x?y=1"})", Need{Need::OpenUrl{"https://login.example/x?y=1"}}},
           Case{R"({"need": "open_url", "url": "http://login.example"})", std::nullopt},
           Case{R"({"need": "open_url", "url": "https://a b"})", std::nullopt},
           Case{R"({"need": "open_url", "url": "https://"})", std::nullopt},
       }) {
    EXPECT_EQ(Need::read(c.line), c.need) << c.line;
  }
}

std::vector<Need> all_needs(setup::Login& login) {
  std::vector<Need> out;
  while (auto n = login.needs.recv()) out.push_back(std::move(*n));
  return out;
}

TEST(Login, AsksAnswersAndEnds) {
  StandIn s;
  s.script(R"({"harness login": {"lines": [
      "{\"need\": \"confirm\", \"text\": \"Open the page?\"}", {"read": true},
      "{\"need\": \"input\", \"text\": \"Code?\"}", {"read": true},
      "{\"need\": \"choose\", \"options\": [\"a\", \"b\"]}", {"read": true},
      "{\"done\": true, \"try\": {\"output\": \"fine\", \"proved\": true}}",
      "{\"need\": \"input\", \"text\": \"never read\"}"]}})");
  auto login = setup::Login::start(s.shuntr(), "loom");
  ASSERT_TRUE(login.ok()) << login.error();
  EXPECT_EQ(login->needs.recv(), Need{Need::Confirm{"Open the page?"}});
  ASSERT_TRUE(login->confirm(true).ok());
  EXPECT_EQ(login->needs.recv(), Need{Need::Input{"Code?"}});
  ASSERT_TRUE(login->input("say \"hi\"\nand go").ok());
  EXPECT_EQ(login->needs.recv(), (Need{Need::Choose{"", {"a", "b"}}}));
  ASSERT_TRUE(login->choose("b").ok());
  EXPECT_EQ(all_needs(*login), (std::vector<Need>{Need{Need::Done{"fine", true}}}));
  EXPECT_EQ(support::read_file(s.home() / "answers.log"),
            "{\"confirm\":true}\n{\"input\":\"say \\\"hi\\\"\\nand go\"}\n{\"choose\":\"b\"}\n");
  auto argv = s.argvs().at(0);
  EXPECT_EQ(argv, (std::vector<std::string>{"harness", "login", "--json", "--home", s.home().string(), "--", "loom"}));
}

TEST(Login, AnEndWithoutAWordAndAnAnswerAfterIt) {
  StandIn s;
  s.script(R"({"harness login": {"lines": ["{\"need\": \"input\", \"text\": \"Key?\"}"], "exit": 0}})");
  auto login = setup::Login::start(s.shuntr(), "loom");
  ASSERT_TRUE(login.ok());
  EXPECT_EQ(all_needs(*login), (std::vector<Need>{Need{Need::Input{"Key?"}}, Need{Need::Error{"The login ended without saying how."}}}));
  EXPECT_EQ(login->input("late").error(), "The login is over: it takes no answer any more.");
}

TEST(Login, ALineOverTheLimitIsSkippedToItsEnd) {
  StandIn s;
  std::string huge = "{\\\"need\\\": \\\"input\\\", \\\"text\\\": \\\"" + std::string(setup::LOGIN_LINE_MAX + 10, 'x') + "\\\"}";
  s.script(R"({"harness login": {"lines": [")" + huge + R"(", "{\"need\": \"confirm\"}"], "exit": 0}})");
  auto login = setup::Login::start(s.shuntr(), "loom");
  ASSERT_TRUE(login.ok());
  EXPECT_EQ(login->needs.recv(), Need{Need::Confirm{""}});
}

TEST(Login, ALoginThatCannotStart) {
  setup::Shuntr sh;
  sh.program = "/nonexistent/shuntr";
  auto login = setup::Login::start(sh, "loom");
  ASSERT_FALSE(login.ok());
  EXPECT_EQ(login.error(), "shuntr could not be started (No such file or directory).");
}

int login_pid(const StandIn& s) { return static_cast<int>(s.calls().at(0).find("pid")->as_double()); }

TEST(Login, ADroppedLoginEndsWithItsInput) {
  StandIn s;
  s.script(R"({"harness login": {"lines": ["{\"need\": \"confirm\"}"]}})");
  setup::LoginTiming t;
  t.stop = std::chrono::milliseconds(20000);
  std::optional<setup::Login> login;
  login.emplace(std::move(setup::Login::start(s.shuntr(), "loom", t)).value());
  util::Receiver<Need> kept = login->needs;  // a clone outlives the login
  EXPECT_EQ(kept.recv(), Need{Need::Confirm{""}});
  const int pid = login_pid(s);
  const auto from = std::chrono::steady_clock::now();
  login.reset();
  EXPECT_TRUE(cabtest::ends_within(pid, 5000));
  EXPECT_LT(std::chrono::steady_clock::now() - from, std::chrono::seconds(10));
  EXPECT_EQ(kept.recv(), Need{Need::Error{"The login ended without saying how."}});
  EXPECT_EQ(kept.recv(), std::nullopt);
}

TEST(Login, ADroppedLoginThatIgnoresItsInputIsKilledWithItsGroup) {
  StandIn s;
  s.script(R"({"harness login": {"lines": ["{\"need\": \"confirm\"}"], "ignore_eof": true}})");
  setup::LoginTiming t;
  t.stop = std::chrono::milliseconds(200);
  t.poll = std::chrono::milliseconds(10);
  auto login = setup::Login::start(s.shuntr(), "loom", t);
  ASSERT_TRUE(login.ok());
  EXPECT_EQ(login->needs.recv(), Need{Need::Confirm{""}});
  const int pid = login_pid(s);
  { setup::Login dropped = std::move(login).value(); }
  EXPECT_FALSE(cabtest::ends_within(pid, 50)) << "killed before its time";
  EXPECT_TRUE(cabtest::ends_within(pid, 5000));
}

}  // namespace

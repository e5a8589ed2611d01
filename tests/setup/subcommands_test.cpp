// The typed subcommands against the stand-in: their command lines and their readings.
#include <gtest/gtest.h>

#include "stand_in.h"
#include "support/program.h"
#include "api/client.h"

namespace {

using cabtest::StandIn;
using Words = std::vector<std::string>;

Words with_home(const StandIn& s, Words words, Words extra = {}) {
  words.push_back("--json");
  words.push_back("--home");
  words.push_back(s.home().string());
  if (!extra.empty()) {
    words.push_back("--");
    words.insert(words.end(), extra.begin(), extra.end());
  }
  return words;
}

TEST(Subcommands, CommandLines) {
  StandIn s;
  s.script(R"({"up": {"json": {"up": true}}})");
  setup::Shuntr sh = s.shuntr();
  ASSERT_TRUE(sh.down(false).ok());
  ASSERT_TRUE(sh.down(true).ok());
  ASSERT_TRUE(sh.up_login().ok());
  ASSERT_TRUE(sh.daemon_uninstall().ok());
  setup::Form bare{"ops", "loom", "ym", "", "plain", ""};
  ASSERT_TRUE(sh.init(bare).ok());
  setup::Form full{"ops", "loom", "ym", "m-2", "plain", "likes tea"};
  ASSERT_TRUE(sh.init(full).ok());
  ASSERT_TRUE(sh.subscribe("ops", "site").ok());
  auto id = sh.bead("site", "Fix it", "");
  ASSERT_TRUE(id.ok()) << id.error();
  EXPECT_EQ(*id, "b-1");
  ASSERT_TRUE(sh.set_operator("", "note").ok());
  auto argv = s.argvs();
  ASSERT_EQ(argv.size(), 11u);
  EXPECT_EQ(argv[0], with_home(s, {"down"}));
  EXPECT_EQ(argv[1], with_home(s, {"down", "--yes"}));
  EXPECT_EQ(argv[2], with_home(s, {"up", "--login"}));
  EXPECT_EQ(argv[3], with_home(s, {"daemon", "uninstall"}));
  EXPECT_EQ(argv[4], with_home(s, {"init", "--harness=loom", "--operator=ops", "--yardmaster=ym", "--style=plain"}));
  EXPECT_EQ(argv[5], with_home(s, {"init", "--harness=loom", "--operator=ops", "--yardmaster=ym", "--style=plain",
                                   "--model=m-2", "--about=likes tea"}));
  EXPECT_EQ(argv[6], with_home(s, {"subscribe", "--done", "--where=depot=site"}, {"ops", "shuntr"}));
  EXPECT_EQ(argv[7], with_home(s, {"bead", "create", "--depot=site", "-b", ""}, {"Fix it"}));
  EXPECT_EQ(argv[8], with_home(s, {"bead", "advance", "--to=new"}, {"b-1"}));
  EXPECT_EQ(argv[9], with_home(s, {"settings", "set"}, {"operator_style", ""}));
  EXPECT_EQ(argv[10], with_home(s, {"settings", "set"}, {"operator_note", "note"}));
}

TEST(Subcommands, TypedReadings) {
  struct Case {
    const char* name;
    const char* script;
    std::function<std::string(setup::Shuntr&)> call;  // "" for success, else the sentence
    std::string want;
  };
  auto sentence = [](auto r) { return r.ok() ? std::string() : std::string(r.error()); };
  const std::vector<Case> cases = {
      {"doctor at status 1 reads", R"({"doctor": {"json": {"yard": true}, "status": 1}})",
       [&](setup::Shuntr& s) { return sentence(s.doctor()); }, ""},
      {"doctor error at status 0", R"({"doctor": {"json": {"error": "no home"}}})",
       [&](setup::Shuntr& s) { return sentence(s.doctor()); }, "no home"},
      {"doctor empty error", R"({"doctor": {"json": {"error": ""}}})",
       [&](setup::Shuntr& s) { return sentence(s.doctor()); }, "shuntr doctor failed without saying why."},
      {"doctor unreadable", R"({"doctor": {"json": {"machine": [{}]}}})",
       [&](setup::Shuntr& s) { return sentence(s.doctor()); },
       "shuntr doctor answered what cabwright cannot read (`machine[0].program` is missing)."},
      {"up --login unreadable", R"({"up": {"json": {"parts": 1}}})",
       [&](setup::Shuntr& s) { return sentence(s.up_login()); },
       "shuntr up answered what cabwright cannot read (`parts` is 1, not a list)."},
      {"down unreadable", R"({"down": {"json": {"working": -2}}})",
       [&](setup::Shuntr& s) { return sentence(s.down(false)); },
       "shuntr down answered what cabwright cannot read (`working` is -2, not a count)."},
      {"bdp status unreadable", R"({"bdp status": {"json": {"running": 1}}})",
       [&](setup::Shuntr& s) { return sentence(s.bdp_status()); },
       "shuntr bdp status answered what cabwright cannot read (`running` is 1, not true or false)."},
      {"daemon uninstall unreadable", R"({"daemon uninstall": {"json": []}})",
       [&](setup::Shuntr& s) { return sentence(s.daemon_uninstall()); },
       "shuntr daemon uninstall answered what cabwright cannot read (the answer is a list, not an object)."},
      {"status 2 with an error is no yard", R"({"status": {"json": {"error": "x"}, "status": 2}})",
       [&](setup::Shuntr& s) {
         auto r = s.status();
         return r.ok() ? "ok" : r.error().no_yard() ? "no yard" : r.error().sentence();
       },
       "no yard"},
      {"status 2 with nothing", R"({"status": {"out": "", "status": 2}})",
       [&](setup::Shuntr& s) { return s.status().error().sentence(); },
       "shuntr status answered what cabwright cannot read (status 2)."},
      {"status unreadable", R"({"status": {"json": {"web": []}}})",
       [&](setup::Shuntr& s) { return s.status().error().sentence(); },
       "shuntr status answered what cabwright cannot read (`web` is a list, not an object)."},
      {"settings note only", R"({"settings get": {"json": [{"key": "operator_note", "value": "hi"}, {"key": "operator_note", "value": "later"}]}})",
       [&](setup::Shuntr& s) {
         auto r = s.operator_settings();
         return r.ok() ? "[" + r->style + "|" + r->note + "]" : r.error();
       },
       "[|hi]"},
      {"settings not a list", R"({"settings get": {"json": {}}})",
       [&](setup::Shuntr& s) { return sentence(s.operator_settings()); },
       "shuntr settings get answered what cabwright cannot read."},
      {"a failed style writes no note", R"({"settings set": {"json": {"error": "read-only"}}})",
       [&](setup::Shuntr& s) { return sentence(s.set_operator("a", "b")); }, "read-only"},
      {"a bead without an id", R"({"bead create": {"json": {"id": 12}}})",
       [&](setup::Shuntr& s) { return sentence(s.bead("d", "t", "w")); },
       "shuntr created a bead and did not say which."},
      {"init fails by status", R"({"init": {"json": {}, "status": 3}})",
       [&](setup::Shuntr& s) { return sentence(s.init({})); }, "shuntr init ended with status 3."},
  };
  for (const Case& c : cases) {
    StandIn s;
    s.script(c.script);
    setup::Shuntr sh = s.shuntr();
    EXPECT_EQ(c.call(sh), c.want) << c.name;
    if (std::string(c.name) == "a failed style writes no note" || std::string(c.name) == "a bead without an id") {
      EXPECT_EQ(s.calls().size(), 1u) << c.name;
    }
  }
}

TEST(Needs, WidensPathAndAsksOnceMoreOnlyWhenItChanged) {
  StandIn s;
  s.script(R"({"doctor": {"json": {"machine": [
      {"program": "git", "login_shell_path": "/opt/tools/bin/git"},
      {"program": "drovr", "login_shell_path": "/usr/bin/drovr"},
      {"program": "a harness", "any_of": [{"program": "loom", "login_shell_path": "loom",
        "fetch": {"version": "1", "url": "u", "sha256": "s", "size": 1, "path": "/opt/tools/bin/loom"}}]},
      {"program": "weft", "fetch": {"version": "1", "url": "u", "sha256": "s", "size": 1, "path": "/home/o/.local/bin/weft"}}]}}})");
  setup::Shuntr sh = s.shuntr();
  auto d = sh.needs();
  ASSERT_TRUE(d.ok()) << d.error();
  EXPECT_EQ(sh.path, "/usr/bin:/bin:/opt/tools/bin:/home/o/.local/bin");
  auto calls = s.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(*calls[0].find("path"), json::Value("/usr/bin:/bin"));
  EXPECT_EQ(*calls[1].find("path"), json::Value("/usr/bin:/bin:/opt/tools/bin:/home/o/.local/bin"));
  // Nothing new: one run.
  ASSERT_TRUE(sh.needs().ok());
  EXPECT_EQ(s.calls().size(), 3u);
}

TEST(Needs, Widened) {
  setup::Doctor d;
  setup::Item a;
  a.program = "a";
  a.login_shell_path = "/usr/bin/a";  // /usr/bin/ is already there
  setup::Item b;
  b.program = "b";
  b.login_shell_path = "/";  // no parent
  setup::Item c;
  c.program = "c";
  c.login_shell_path = "/odd:dir/c";
  d.machine = {a, b, c};
  EXPECT_EQ(setup::widened("/usr/bin/::/bin", d), "/usr/bin/::/bin");
}

TEST(Depot, AnswersWhatShuntrAsksAndGivesUpWhenItRepeats) {
  struct Case {
    const char* name;
    const char* init;  // the answers of depot init
    std::optional<std::string> base;
    std::string sentence;
    std::vector<Words> init_words;  // the words of each depot init run
  };
  const Words yes{"depot", "init", "--yes"};
  auto plus = [&](Words more) {
    Words w = yes;
    w.insert(w.end(), more.begin(), more.end());
    return w;
  };
  const std::vector<Case> cases = {
      {"the example",
       R"([{"json": {"missing": ["--bind builders=?", "--members decisions=?"]}, "status": 2}, {"json": {}}])", "main",
       "", {yes, plus({"--bind", "builders=loom", "--members", "decisions=ops"})}},
      {"other members are left empty",
       R"([{"json": {"missing": ["--members reviewers=?", 7]}, "status": 2}, {"json": {}}])", std::nullopt, "",
       {yes, plus({"--members", "reviewers="})}},
      {"a flag cabwright cannot answer", R"([{"json": {"missing": ["--label x=y"]}, "status": 2}])", std::nullopt,
       "shuntr asks for something cabwright has no answer to: --label x=y", {yes}},
      {"no string element", R"([{"json": {"missing": [1, null]}, "status": 2}])", std::nullopt,
       "shuntr went on asking for the depot's groups, and the depot is not set up.", {yes}},
      {"asked again for what was answered",
       R"([{"json": {"missing": ["--bind builders=?"]}, "status": 2}, {"json": {"missing": ["--bind builders=?"]}, "status": 2}])",
       std::nullopt, "shuntr went on asking for the depot's groups, and the depot is not set up.",
       {yes, plus({"--bind", "builders=loom"})}},
      {"four runs at most",
       R"([{"json": {"missing": ["--bind a=?"]}, "status": 2}, {"json": {"missing": ["--bind b=?"]}, "status": 2},
           {"json": {"missing": ["--bind c=?"]}, "status": 2}, {"json": {"missing": ["--bind d=?"]}, "status": 2}])",
       std::nullopt, "shuntr went on asking for the depot's groups, and the depot is not set up.",
       {yes, plus({"--bind", "a=loom"}), plus({"--bind", "a=loom", "--bind", "b=loom"}),
        plus({"--bind", "a=loom", "--bind", "b=loom", "--bind", "c=loom"})}},
      {"missing at another status is done", R"([{"json": {"missing": ["--bind a=?"]}, "status": 1}])", std::nullopt,
       "shuntr depot init ended with status 1.", {yes}},
  };
  for (const Case& c : cases) {
    StandIn s;
    s.script(std::string(R"({"depot init": )") + c.init + "}");
    auto r = s.shuntr().depot({"site", "/w/site", c.base, "loom", "ops"});
    EXPECT_EQ(r.ok() ? std::string() : r.error(), c.sentence) << c.name;
    auto argv = s.argvs();
    Words add{"depot", "add"};
    if (c.base) add.push_back("--base=" + *c.base);
    ASSERT_EQ(argv.size(), c.init_words.size() + 1) << c.name;
    EXPECT_EQ(argv[0], with_home(s, add, {"site", "/w/site"})) << c.name;
    for (std::size_t i = 0; i < c.init_words.size(); ++i) {
      EXPECT_EQ(argv[i + 1], with_home(s, c.init_words[i], {"site"})) << c.name << " run " << i;
    }
  }
}

TEST(Depot, AFolderThatIsNoTextRunsNothing) {
  StandIn s;
  auto r = s.shuntr().depot({"x", std::string("/w/\xff"), std::nullopt, "loom", "ops"});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "The folder's path is no text.");
  EXPECT_TRUE(s.calls().empty());
}

TEST(Depot, NameOfAFolder) {
  EXPECT_EQ(setup::depot_name("/Users/ops/My Essays (old)"), "my-essays--old");
  EXPECT_EQ(setup::depot_name("/Users/ops/___"), "___");
  EXPECT_EQ(setup::depot_name("/"), "");
  EXPECT_EQ(setup::depot_name("/w/ÄRGER Straße/"), "ärger-straße");
  EXPECT_EQ(setup::depot_name("/w/-Site-"), "site");
}

TEST(Depot, BranchOnlyInAWorkTree) {
  support::Scratch s;
  const std::string path = "/usr/bin:/bin";
  EXPECT_EQ(setup::branch_of(s.path(), path), std::nullopt);
  std::filesystem::create_directories(s / "repo");
  support::Ran made = support::run("/bin/sh", {"sh", "-c", "cd '" + (s / "repo").string() + "' && git init -q -b trunk"},
                                   {"PATH=" + path, "HOME=" + s.path().string()});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(setup::branch_of(s / "repo", path), "trunk");
  // No git on the PATH: none.
  EXPECT_EQ(setup::branch_of(s / "repo", (s / "empty").string()), std::nullopt);
}

TEST(Depot, ABaseOnlyInAWorkTree) {
  support::Scratch s;
  const std::string path = "/usr/bin:/bin";
  std::filesystem::create_directories(s / "repo");
  std::filesystem::create_directories(s / "plain");
  support::Ran made = support::run("/bin/sh", {"sh", "-c", "cd '" + (s / "repo").string() + "' && git init -q -b trunk"},
                                   {"PATH=" + path, "HOME=" + s.path().string()});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(setup::base_branch(s / "plain", "main", path), std::nullopt);
  EXPECT_EQ(setup::base_branch(s / "repo", "main", path), "main");
  EXPECT_EQ(setup::base_branch(s / "repo", "", path), "trunk");
  StandIn in;
  for (const char* folder : {"plain", "repo"}) {
    ASSERT_TRUE(in.shuntr().depot({"d", s / folder, setup::base_branch(s / folder, "", path), "loom", "ops"}).ok());
  }
  auto argv = in.argvs();
  ASSERT_EQ(argv.size(), 4u);
  EXPECT_EQ(argv[0], with_home(in, {"depot", "add"}, {"d", (s / "plain").string()}));
  EXPECT_EQ(argv[2], with_home(in, {"depot", "add", "--base=trunk"}, {"d", (s / "repo").string()}));
}

TEST(Depot, AGitThatDoesNotEndIsStoppedAtItsLimit) {
  support::Scratch s;
  std::filesystem::create_directories(s / "bin");
  support::write_file(s / "bin" / "git", "#!/bin/sh\nexec sleep 60\n");
  std::filesystem::permissions(s / "bin" / "git", std::filesystem::perms::owner_all);
  const auto from = std::chrono::steady_clock::now();
  EXPECT_EQ(setup::branch_of(s.path(), (s / "bin").string() + ":/bin", {std::chrono::milliseconds(100)}), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - from, std::chrono::seconds(5));
}

}  // namespace

namespace {

TEST(StandIn, UpStartsAYardWithInitsOperatorAndDownStopsIt) {
  StandIn s;
  setup::Shuntr sh = s.shuntr();
  auto none = sh.status();
  ASSERT_FALSE(none.ok());
  EXPECT_TRUE(none.error().no_yard());
  ASSERT_TRUE(sh.init({"ops", "loom", "ym", "", "plain", ""}).ok());
  auto up = sh.up();
  ASSERT_TRUE(up.ok()) << up.error();
  EXPECT_TRUE(up->up);
  auto settings = api::Client(api::Way::socket((s.home() / "yard.sock").string())).settings();
  ASSERT_TRUE(settings.ok()) << settings.error().to_string();
  EXPECT_EQ(settings->operator_, "ops");
  auto status = sh.status();
  ASSERT_TRUE(status.ok());
  EXPECT_TRUE(status->server.running);
  auto down = sh.down(true);
  ASSERT_TRUE(down.ok()) << down.error();
  EXPECT_TRUE(down->down);
  EXPECT_FALSE(std::filesystem::exists(s.home() / "yard.sock"));
}

}  // namespace

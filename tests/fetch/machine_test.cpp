// Finding shuntr on this machine, retiring the kept copy and asking what it says of itself.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "../setup/stand_in.h"
#include "fetch/machine.h"
#include "fetch/shell.h"
#include "fetch/text.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

void script(const fs::path& p, const std::string& body, fs::perms perms = fs::perms::owner_all) {
  fs::create_directories(p.parent_path());
  support::write_file(p, "#!/bin/sh\n" + body);
  fs::permissions(p, perms);
}

// A machine in a scratch folder: a home, a usual yard home, cabwright's bin, no shell.
struct Place {
  support::Scratch s;
  fetch::Machine m;
  Place() {
    m.home = s / "home";
    m.homes = {s / "home" / ".shuntr"};
    m.binary = s / "home" / ".shuntr" / "binary";
    m.bin = s / "config" / "cabwright" / "bin";
    m.path = (s / "p1").string() + ":relative:" + (s / "p2").string();
    m.shell_limit = std::chrono::milliseconds(2000);
    fs::create_directories(*m.home);
    fs::create_directories(m.binary->parent_path());
  }
  fs::path local() const { return *m.local(); }
};

TEST(Found, CandidatesInTheirOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> present;  // of "binary", "local", "p1", "p2", "shell"
    std::string want;                  // which is found, "" for none
  };
  for (const Case& c : {
           Case{"binary first", {"binary", "local", "p1", "shell"}, "binary"},
           Case{"then ~/.local/bin", {"local", "p2", "shell"}, "local"},
           Case{"then PATH in order", {"p1", "p2", "shell"}, "p1"},
           Case{"a relative folder gives nothing", {"p2"}, "p2"},
           Case{"then the login shell", {"shell"}, "shell"},
           Case{"nothing", {}, ""},
       }) {
    Place p;
    std::map<std::string, fs::path> at = {{"binary", p.s / "named" / "shuntr"},
                                          {"local", p.local()},
                                          {"p1", p.s / "p1" / "shuntr"},
                                          {"p2", p.s / "p2" / "shuntr"},
                                          {"shell", p.s / "only-in-shell" / "shuntr"}};
    for (const auto& name : c.present) {
      script(at[name], "exit 0\n");
      if (name == "binary") support::write_file(*p.m.binary, at[name].string() + "\n");
      if (name == "shell") {
        script(p.s / "sh", "echo 'profile noise'\necho\necho '  " + at[name].string() + "  '\n");
        p.m.shell = (p.s / "sh").string();
      }
    }
    auto found = p.m.found();
    EXPECT_EQ(found.value_or(""), c.want.empty() ? fs::path() : at[c.want]) << c.name;
  }
}

TEST(Found, TheBinaryFileAndLinks) {
  struct Case {
    const char* name;
    std::string content;  // {} stands for the program's path
    bool executable;
    bool from_binary;
  };
  for (const Case& c : {
           Case{"one line feed", "{}\n", true, true},
           Case{"none", "{}", true, true},
           Case{"two line feeds", "{}\n\n", true, false},
           Case{"relative", "named/shuntr\n", true, false},
           Case{"no execute bit", "{}\n", false, false},
       }) {
    Place p;
    fs::path named = p.s / "named" / "shuntr";
    script(named, "exit 0\n", c.executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    std::string content = c.content;
    if (auto at = content.find("{}"); at != std::string::npos) content.replace(at, 2, named.string());
    fs::create_directories(p.m.binary->parent_path());
    support::write_file(*p.m.binary, content);
    script(p.local(), "exit 0\n");
    EXPECT_EQ(*p.m.found(), c.from_binary ? named : p.local()) << c.name;
  }
  // A fifo as the binary file does not hold the search.
  Place f;
  fs::create_directories(f.m.binary->parent_path());
  ASSERT_EQ(::mkfifo(f.m.binary->c_str(), 0600), 0);
  EXPECT_EQ(f.m.found(), std::nullopt);

  // A link at ~/.local/bin is followed; the same link at the kept place is no kept copy.
  Place l;
  script(l.s / "real" / "shuntr", "exit 0\n");
  fs::create_directories(l.local().parent_path());
  fs::create_symlink(l.s / "real" / "shuntr", l.local());
  EXPECT_EQ(l.m.found(), l.local());
  fs::create_directories(*l.m.bin);
  fs::create_symlink(l.s / "real" / "shuntr", *l.m.bin / "shuntr");
  EXPECT_EQ(l.m.kept(), std::nullopt);
}

TEST(Found, TheKeptCopyIsNeverTheAnswer) {
  Place p;
  script(*p.m.bin / "shuntr", "exit 0\n");
  ASSERT_EQ(p.m.kept(), *p.m.bin / "shuntr");
  fs::create_directories(p.s / "p1");
  fs::create_symlink(*p.m.bin / "shuntr", p.s / "p1" / "shuntr");
  script(p.s / "p2" / "shuntr", "exit 0\n");
  EXPECT_EQ(p.m.found(), p.s / "p2" / "shuntr");
}

TEST(LoginShell, NoisySlowAndFailingShells) {
  support::Scratch s;
  script(s / "noisy", "printf 'Last login: today\\r\\n\\n'\necho \"$1 $2\"\nprintf '  answer  \\r\\n\\n  \\n'\n");
  EXPECT_EQ(fetch::login_shell_says((s / "noisy").string(), "x", std::chrono::seconds(5)), "answer");
  script(s / "failing", "echo answer\nexit 1\n");
  EXPECT_EQ(fetch::login_shell_says((s / "failing").string(), "x", std::chrono::seconds(5)), std::nullopt);
  script(s / "blank", "echo '   '\n");
  EXPECT_EQ(fetch::login_shell_says((s / "blank").string(), "x", std::chrono::seconds(5)), std::nullopt);
  EXPECT_EQ(fetch::login_shell_says((s / "none").string(), "x", std::chrono::seconds(5)), std::nullopt);
  // A slow shell is stopped with what it started.
  script(s / "slow", "sleep 60 &\necho $! > '" + (s / "pid").string() + "'\nwait\n");
  EXPECT_EQ(fetch::login_shell_says((s / "slow").string(), "x", std::chrono::milliseconds(300)), std::nullopt);
  auto pids = cabtest::pids_in(s / "pid");
  ASSERT_EQ(pids.size(), 1u);
  EXPECT_TRUE(cabtest::ends_within(pids[0], 5000));
}

TEST(Found, WithoutAShellTheLoginShellIsNotAsked) {
  Place p;
  script(p.s / "sh", "echo " + (p.s / "x" / "shuntr").string() + "\n");
  script(p.s / "x" / "shuntr", "exit 0\n");
  EXPECT_EQ(p.m.found(), std::nullopt);
  p.m.shell = (p.s / "sh").string();
  EXPECT_EQ(p.m.found(), p.s / "x" / "shuntr");
}

// The kept copy is the stand-in, with its version file; its yard home has a yard whose
// daemon service shuntr installed.
struct Kept : Place {
  cabtest::StandIn stand_in;
  Kept() {
    fs::create_directories(*m.bin);
    fs::copy_file(cabtest::STAND_IN_PROGRAM, *m.bin / "shuntr");
    support::write_file(*m.bin / "shuntr.version", "0.0.0\n");
    m.homes = {stand_in.home(), s / "no-yard-home"};
    m.path = "/usr/bin:/bin";
    support::write_file(stand_in.home() / "yard.json", "{}");
  }
};

TEST(Shuntr, NothingFoundAndNothingKept) {
  Place p;
  auto r = p.m.shuntr();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "There is no shuntr on this machine.");
}

TEST(Shuntr, TheKeptCopyMovesAndItsServicesAreInstalledAgain) {
  Kept k;
  k.stand_in.script(R"({"status": {"json": {"daemon": {"service": {"installed": true}}, "web": {"service": {}}}},
                        "bdp status": {"json": {"service": {"installed": true}}}})");
  auto r = k.m.shuntr();
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(*r, (fetch::InUse{k.local(), std::nullopt}));
  EXPECT_TRUE(fetch::executable(k.local()));
  EXPECT_FALSE(fs::exists(*k.m.bin / "shuntr"));
  EXPECT_FALSE(fs::exists(*k.m.bin / "shuntr.version"));
  std::vector<std::string> keys;
  for (const auto& c : k.stand_in.calls()) keys.push_back(c.find("key")->as_string());
  EXPECT_EQ(keys, (std::vector<std::string>{"doctor", "status", "daemon install", "bdp status", "bdp install"}));
  // The services were installed for the moved program.
  EXPECT_EQ(k.stand_in.calls()[2].find("argv")->as_array()[0].as_string(), k.local().string());
}

TEST(Shuntr, AFailedFirstInstallLeavesTheKeptCopyInUse) {
  Kept k;
  k.stand_in.script(R"({"status": {"json": {"daemon": {"service": {"installed": true}}}},
                        "daemon install": {"json": {"error": "systemd is not running"}}})");
  auto r = k.m.shuntr();
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->program, *k.m.bin / "shuntr");
  EXPECT_EQ(r->note, "The shuntr cabwright kept is still used, from " + (*k.m.bin / "shuntr").string() +
                         ": systemd is not running");
  EXPECT_FALSE(fs::exists(k.local()));
  EXPECT_TRUE(fs::exists(*k.m.bin / "shuntr.version"));
}

TEST(Shuntr, WithoutAHomeTheKeptCopyStays) {
  Kept k;
  k.m.home.reset();
  auto r = k.m.shuntr();
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->note, "The shuntr cabwright kept is still used, from " + (*k.m.bin / "shuntr").string() +
                         ": There is no home directory to install shuntr under.");
}

TEST(Seen, WhatTheProgramSaysOfItself) {
  struct Case {
    const char* name;
    std::string body;  // the program's script; empty for no program
    fetch::Seen want;  // with {} for the program
  };
  Place p;
  const fs::path prog = p.local();
  using fetch::Seen;
  for (const Case& c : {
           Case{"missing", "", Seen{Seen::Missing{}}},
           Case{"the first line with something", "printf '\\n\\001\\002\\n  shuntr 1.4.2 \\033  \\nlater\\n'\n",
                Seen{Seen::Said{prog, "shuntr 1.4.2"}}},
           Case{"a long line is cut", "printf '%0100d\\n' 7\n", Seen{Seen::Said{prog, std::string(79, '0') + "0"}}},
           Case{"printed nothing", "printf '\\n\\n'\n", Seen{Seen::Failed{prog, "printed nothing"}}},
           Case{"status", "exit 3\n", Seen{Seen::Failed{prog, "ended with status 3"}}},
           Case{"signal", "kill -9 $$\n", Seen{Seen::Failed{prog, "ended by a signal"}}},
           Case{"slow", "sleep 60\n", Seen{Seen::Failed{prog, "no answer in time"}}},
           Case{"a process left holding the output", "sleep 60 &\necho $! >> '" + (p.s / "left").string() + "'\necho v2\n",
                Seen{Seen::Said{prog, "v2"}}},
       }) {
    fs::remove(prog);
    if (!c.body.empty()) script(prog, c.body);
    p.m.timing.seen_limit = std::chrono::milliseconds(c.want == Seen{Seen::Said{prog, "v2"}} ? 20000 : 300);
    EXPECT_EQ(p.m.seen(), c.want) << c.name;
  }
  for (int pid : cabtest::pids_in(p.s / "left")) ::kill(pid, SIGKILL);
}

TEST(Here, GathersTheYardHomesOnce) {
  support::Scratch s;
  support::ScopedEnv env;
  env.set("HOME", (s / "h").c_str());
  env.set("XDG_CONFIG_HOME", (s / "cfg").c_str());
  env.set("SHUNTR_HOME", nullptr);
  env.set("SHELL", "/bin/zsh");
  env.set("PATH", "/usr/bin");
  fs::create_directories(s / "cfg" / "cabwright");
  support::write_file(s / "cfg" / "cabwright" / "settings.json",
                      R"({"yards": [{"name": "a", "socket": "/y/one/yard.sock"}, {"name": "b", "socket": "rel/yard.sock"},
                                    {"name": "c", "socket": "/y/one/other.sock"}, {"name": "d"},
                                    {"name": "e", "socket": "/y/two/yard.sock"}]})");
  fetch::Machine m = fetch::Machine::here();
  EXPECT_EQ(m.homes, (std::vector<fs::path>{s / "h" / ".shuntr", "/y/one", "/y/two"}));
  EXPECT_EQ(m.binary, s / "h" / ".shuntr" / "binary");
  EXPECT_EQ(m.bin, s / "cfg" / "cabwright" / "bin");
  EXPECT_EQ(m.shell, "/bin/zsh");
  EXPECT_EQ(m.path, "/usr/bin");
  EXPECT_EQ(m.local(), s / "h" / ".local/bin/shuntr");
  EXPECT_EQ(m.shell_limit, std::chrono::seconds(5));
}

}  // namespace

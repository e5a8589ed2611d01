// Fetching, verifying and installing over the HTTPS fake, with real installers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "../setup/stand_in.h"
#include "fetch/install.h"
#include "fetch/machine.h"
#include "fetch/text.h"
#include "support/archive.h"
#include "support/authority.h"
#include "support/fake_server.h"
#include "support/pki.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;
using support::FakeServer;

using support::Authority;
testing::Environment* const authority = testing::AddGlobalTestEnvironment(new Authority);

std::unique_ptr<FakeServer> https() {
  auto keys = Authority::pki().leaf({"localhost"}, {"127.0.0.1"});
  return FakeServer::tls(keys.cert_pem, keys.key_pem);
}

std::string origin(const FakeServer& s) { return "https://127.0.0.1:" + std::to_string(s.port()); }

std::vector<std::string> drained(fetch::ProgressLines& lines) {
  std::vector<std::string> out;
  while (auto l = lines.try_recv()) out.push_back(*l);
  return out;
}

struct Place {
  support::Scratch s;
  fetch::Machine m;
  Place() {
    m.home = s / "home";
    m.bin = s / "home" / ".config" / "cabwright" / "bin";
    m.path = "/usr/bin:/bin";
    fs::create_directories(*m.home);
  }
  // An install.sh that puts a program where shuntr's lands and talks about it.
  std::string script() const {
    return "#!/bin/sh\nmkdir -p '" + m.local()->parent_path().string() + "'\nprintf '#!/bin/sh\\necho shuntr\\n' > '" +
           m.local()->string() + "'\nchmod 755 '" + m.local()->string() + "'\necho fetching\necho placed >&2\n";
  }
};

TEST(Install, FetchesAndRunsTheScript) {
  Place p;
  auto server = https();
  server->fallback(support::answer(support::http(200, p.script())));
  auto [tx, rx] = fetch::progress(100);
  auto r = p.m.install({origin(*server), ""}, tx);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(*r, *p.m.local());
  EXPECT_TRUE(fetch::executable(*r));
  EXPECT_EQ(server->requests().at(0).target, "/install.sh");
  EXPECT_EQ(drained(rx), (std::vector<std::string>{"fetching", "placed"}));
  // The private folder is gone again.
  for (const auto& e : fs::directory_iterator(*p.m.bin)) ADD_FAILURE() << e.path();
}

TEST(Install, Refusals) {
  std::string dead;
  {
    auto closed = FakeServer::tcp();
    dead = "https://127.0.0.1:" + std::to_string(closed->port());
  }
  struct Case {
    const char* name;
    std::string answer;  // what the site answers; empty for no site
    std::string sha;     // the digest this build knows
    std::string want;    // {} stands for the site's address
  };
  Place p;
  const std::string good = p.script();
  for (const Case& c : {
           Case{"moved", support::http(302, "", "Location: /elsewhere\r\n"), "",
                "{} did not serve /install.sh directly (status 302), so shuntr was not installed."},
           Case{"missing", support::http(404, "no"), "", "{} did not serve /install.sh directly (status 404), so shuntr was not installed."},
           Case{"no script", support::http(200, "<html>"), "", "cabwright cannot read /install.sh: it is no script. shuntr was not installed."},
           Case{"too long", support::http(200, "#!" + std::string(1 << 20, 'x')), "",
                "cabwright cannot read {}/install.sh: /install.sh is longer than 1048576 bytes. shuntr was not installed."},
           Case{"another script", support::http(200, good), std::string(64, 'a'),
                "cabwright cannot read {}/install.sh: it is not the script this build of cabwright knows. shuntr was not installed."},
           Case{"no answer", "", "", ""},
       }) {
    Place q;
    std::string site = dead;
    std::unique_ptr<FakeServer> server;
    if (!c.answer.empty()) {
      server = https();
      server->fallback(support::answer(c.answer));
      site = origin(*server);
    }
    auto r = q.m.install({site, c.sha}, std::nullopt);
    ASSERT_FALSE(r.ok()) << c.name;
    std::string want = c.want;
    if (auto at = want.find("{}"); at != std::string::npos) want.replace(at, 2, site);
    if (c.answer.empty()) {
      EXPECT_EQ(r.error().rfind(dead + " does not answer, so shuntr's installer was not fetched (", 0), 0u) << r.error();
      EXPECT_NE(r.error().find("). This needs the network once."), std::string::npos) << r.error();
    } else {
      EXPECT_EQ(r.error(), want) << c.name;
    }
    EXPECT_FALSE(fs::exists(*q.m.local())) << c.name;
  }
}

TEST(Install, AKnownDigestInEitherCaseRunsTheScript) {
  Place p;
  auto server = https();
  server->fallback(support::answer(support::http(200, p.script())));
  std::string digest = fetch::sha256(p.script());
  for (char& ch : digest) ch = static_cast<char>(std::toupper(ch));
  auto r = p.m.install({origin(*server), digest}, std::nullopt);
  EXPECT_TRUE(r.ok()) << r.error();
}

TEST(Install, NoHomeAndAnInstallerThatPlacesNothing) {
  Place p;
  p.m.home.reset();
  EXPECT_EQ(p.m.install({"https://127.0.0.1:1", ""}, std::nullopt).error(),
            "There is no home directory to install shuntr under.");
  Place q;
  auto server = https();
  server->fallback(support::answer(support::http(200, "#!/bin/sh\necho looked around\n")));
  EXPECT_EQ(q.m.install({origin(*server), ""}, std::nullopt).error(),
            "The installer of shuntr ended, and " + q.m.local()->string() + " is not there. It said: looked around");
}

fetch::Wanted wanted(const std::string& url, const std::string& bytes, const fs::path& path) {
  return fetch::Wanted{"1.0", url, fetch::sha256(bytes), bytes.size(), std::nullopt, {}, path};
}

TEST(Program, PlacedWhenEveryCheckHolds) {
  support::Scratch s;
  const fs::path home = s / "home";
  fs::create_directories(home);
  auto server = https();
  const std::string tool = "#!/bin/sh\necho tool\n";
  const std::string archive = support::gzip(support::tar({{"pkg/tool", tool}}));
  server->script({support::answer(support::http(302, "", "Location: /real\r\n")),
                  support::answer(support::http(200, tool)), support::answer(support::http(200, archive))});
  fetch::Wanted w = wanted(origin(*server) + "/tool", tool, home / ".local/bin/tool");
  for (char& ch : w.sha256) ch = static_cast<char>(std::toupper(ch));
  auto r = fetch::program_with_progress(w, home, home / "aside", "/usr/bin:/bin", std::nullopt);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(support::read_file(home / ".local/bin/tool"), tool);
  EXPECT_TRUE(fetch::executable(home / ".local/bin/tool"));

  fetch::Wanted a = wanted(origin(*server) + "/a.tar.gz", archive, home / "tools/tool");
  a.member = "pkg/tool";
  ASSERT_TRUE(fetch::program_with_progress(a, home, home / "aside", "", std::nullopt).ok());
  EXPECT_EQ(support::read_file(home / "tools/tool"), tool);
  // Already there: nothing is fetched.
  const std::size_t asked = server->count();
  ASSERT_TRUE(fetch::program_with_progress(a, home, home / "aside", "", std::nullopt).ok());
  EXPECT_EQ(server->count(), asked);
}

TEST(Program, Refusals) {
  support::Scratch s;
  const fs::path home = s / "home";
  fs::create_directories(home / "in");
  fs::create_directories(s / "home2");
  fs::create_directories(s / "outside");
  fs::create_symlink(s / "outside", home / "escape");
  fs::create_directories(home / "bin" / "tool-dir");
  auto server = https();
  const std::string o = origin(*server);
  const std::string tool = "#!/bin/sh\n";
  struct Case {
    const char* name;
    fetch::Wanted w;
    std::vector<std::string> answers;
    std::string want;
  };
  auto w = [&](std::string url, fs::path path, std::string bytes = "#!/bin/sh\n") { return wanted(url, bytes, path); };
  fetch::Wanted short_one = w(o + "/t", home / "bin/t");
  short_one.size += 1;
  fetch::Wanted other_digest = w(o + "/t", home / "bin/t");
  other_digest.sha256[0] = other_digest.sha256[0] == 'a' ? 'b' : 'a';
  const std::string second_archive = support::gzip(support::tar({{"t", "x"}, {"u", "y"}}));
  fetch::Wanted second_file = w(o + "/t", home / "bin/t", second_archive);
  second_file.member = "t";
  const std::string not_home = "is not under your home (" + home.string() + "), so nothing was put there.";
  std::vector<Case> cases;
  auto add = [&](const char* name, fetch::Wanted wanted_one, std::vector<std::string> answers, std::string want) {
    cases.push_back(Case{name, std::move(wanted_one), std::move(answers), std::move(want)});
  };
  add("relative", w(o, "bin/t"), {}, "bin/t is no place for a program.");
  add("a sibling of the home", w(o, s / "home2/bin/t"), {}, (s / "home2/bin/t").string() + " " + not_home);
  add("dot dot", w(o, home / "in/../../outside/t"), {}, (home / "in/../../outside/t").string() + " " + not_home);
  add("a link out of the home", w(o, home / "escape/new/t"), {}, (home / "escape/new/t").string() + " " + not_home);
  add("a folder in the way", w(o, home / "bin/tool-dir"), {},
            "The place for tool-dir, " + (home / "bin/tool-dir").string() +
                ", is a folder. Move it out of the way before installing tool-dir.");
  add("plain http", w("http://127.0.0.1:1/t", home / "bin/t"), {},
            "t is not fetched: \"http://127.0.0.1:1/t\" is no https address.");
  add("capitals", w("HTTPS://127.0.0.1:1/t", home / "bin/t"), {},
            "t is not fetched: \"HTTPS://127.0.0.1:1/t\" is no https address.");
  add("missing", w(o + "/t", home / "bin/t"), {support::http(404, "")},
            "t was not fetched from 127.0.0.1:" + std::to_string(server->port()) +
                ": " + o + " has no such file (status 404). This needs the network.");
  add("one byte short", short_one, {support::http(200, tool)},
            "What 127.0.0.1:" + std::to_string(server->port()) +
                " gave for t is not the file shuntr's makers verified: its size or checksum differs. Nothing of it is kept or run.");
  add("another digest", other_digest, {support::http(200, tool)},
            "What 127.0.0.1:" + std::to_string(server->port()) +
                " gave for t is not the file shuntr's makers verified: its size or checksum differs. Nothing of it is kept or run.");
  add("a second file in the archive", second_file, {support::http(200, second_archive)},
            "The archive of t is not as expected: it holds \"u\", which is not expected in it. Nothing of it is kept.");
  for (const Case& c : cases) {
    std::vector<support::Handler> script;
    for (const auto& a : c.answers) script.push_back(support::answer(a));
    server->script(script);
    const std::size_t before = server->count();
    auto r = fetch::program_with_progress(c.w, home, home / "aside", "", std::nullopt);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error(), c.want) << c.name;
    EXPECT_EQ(server->count() - before, c.answers.size()) << c.name;
    EXPECT_FALSE(fs::exists(home / "bin/t")) << c.name;
  }
  EXPECT_TRUE(fs::is_empty(s / "outside"));
}

TEST(Program, AnInstallerRunsAsideAndMustLeaveTheProgram) {
  support::Scratch s;
  const fs::path home = s / "home";
  fs::create_directories(home);
  auto server = https();
  const std::string places = "#!/bin/sh\nmkdir -p \"$2\" && cp \"$0\" \"$2/tool\"\necho \"$1\"\n";
  const std::string forgets = "#!/bin/sh\necho forgot\n";
  server->script({support::answer(support::http(200, places)), support::answer(support::http(200, forgets))});
  fetch::Wanted w = wanted(origin(*server) + "/install", places, home / "opt/tool");
  w.run = {"--quiet", (home / "opt").string()};
  auto r = fetch::program_with_progress(w, home, home / "aside", "/usr/bin:/bin", std::nullopt);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(fs::exists(home / "opt/tool"));
  fetch::Wanted f = wanted(origin(*server) + "/install", forgets, home / "opt/other");
  f.run = {"x"};
  EXPECT_EQ(fetch::program_with_progress(f, home, home / "aside", "/usr/bin:/bin", std::nullopt).error(),
            "The installer of other ended, and " + (home / "opt/other").string() + " is not there. It said: forgot");
}

TEST(RunAside, WhatTheInstallerSaidAndHowItEnded) {
  support::Scratch s;
  auto [tx, rx] = fetch::progress(1000);
  auto said = fetch::run_aside(s / "aside", "tool",
                               "#!/bin/sh\necho one\necho two\nprintf 'three\\r\\n\\n'\necho e1 >&2\necho e2 >&2\n", {},
                               "/usr/bin:/bin", tx);
  ASSERT_TRUE(said.ok()) << said.error();
  EXPECT_EQ(*said, "two / three / e1 / e2");
  auto lines = drained(rx);
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"e1", "e2", "one", "three", "two"}));

  auto long_line = fetch::run_aside(s / "aside", "tool", "#!/bin/sh\nprintf '%010000d' 5\n", {}, "/usr/bin:/bin", tx);
  ASSERT_TRUE(long_line.ok());
  auto cut = drained(rx);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0], std::string(240, '0'));

  EXPECT_EQ(fetch::run_aside(s / "aside", "tool", "#!/bin/sh\necho bad >&2\nexit 3\n", {}, "/usr/bin:/bin", std::nullopt).error(),
            "The installer of tool failed (exit status: 3). It said: bad");
  EXPECT_EQ(fetch::run_aside(s / "aside", "tool", "#!/bin/sh\nkill -9 $$\n", {}, "/usr/bin:/bin", std::nullopt).error(),
            "The installer of tool failed (signal: 9 (SIGKILL)). It said: ");
  EXPECT_EQ(fetch::run_aside(s / "aside", "tool", "#!/nonexistent/sh\n", {}, "", std::nullopt).error(),
            "The installer of tool could not be started (No such file or directory).");
  fetch::InstallTiming quick;
  quick.limit = std::chrono::milliseconds(200);
  quick.poll = std::chrono::milliseconds(10);
  const std::string pid_file = (s / "pid").string();
  EXPECT_EQ(fetch::run_aside(s / "aside", "tool", "#!/bin/sh\nsleep 60 &\necho $! > '" + pid_file + "'\nwait\n", {},
                             "/usr/bin:/bin", std::nullopt, quick)
                .error(),
            "The installer of tool did not end in 1 minutes, and was stopped.");
  auto stopped = cabtest::pids_in(pid_file);
  ASSERT_EQ(stopped.size(), 1u);
  EXPECT_TRUE(cabtest::ends_within(stopped[0], 5000)) << "the installer's group outlived it";
  // A process the installer leaves behind holding its output does not hold the run.
  std::filesystem::remove(pid_file);
  auto left = fetch::run_aside(s / "aside", "tool", "#!/bin/sh\nsleep 60 &\necho $! > '" + pid_file + "'\necho placed\n", {},
                               "/usr/bin:/bin", std::nullopt);
  ASSERT_TRUE(left.ok()) << left.error();
  EXPECT_EQ(*left, "placed");
  for (int pid : cabtest::pids_in(pid_file)) ::kill(pid, SIGKILL);
  EXPECT_TRUE(fs::is_empty(s / "aside"));
  support::write_file(s / "file", "");
  EXPECT_EQ(fetch::run_aside(s / "file", "tool", "#!/bin/sh\n", {}, "", std::nullopt).error(),
            (s / "file").string() + " cannot be written (Not a directory).");
}

TEST(RunAside, TwoAtOnceGetTheirOwnFolders) {
  support::Scratch s;
  const std::string says_where = "#!/bin/sh\ndirname \"$0\"\n";
  util::Result<std::string> a = util::err("not run");
  util::Result<std::string> b = util::err("not run");
  std::thread one([&] { a = fetch::run_aside(s / "aside", "tool", says_where, {}, "/usr/bin:/bin", std::nullopt); });
  std::thread two([&] { b = fetch::run_aside(s / "aside", "tool", says_where, {}, "/usr/bin:/bin", std::nullopt); });
  one.join();
  two.join();
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_NE(*a, *b);
  EXPECT_EQ(fs::path(*a).parent_path(), s / "aside");
}

TEST(Words, HostSendAndDigest) {
  EXPECT_EQ(fetch::host_of("https://user:secret@dl.example.com:8443/a?b#c"), "dl.example.com:8443");
  EXPECT_EQ(fetch::host_of("dl.example.com/x"), "dl.example.com");
  EXPECT_EQ(fetch::host_of("https://h?x/y"), "h");
  EXPECT_EQ(fetch::sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  auto [tx, rx] = fetch::progress(1);
  fetch::send_progress(tx, "  \x1b[1mbold\x1b[0m \xff  ");
  fetch::send_progress(tx, " \t ");
  EXPECT_EQ(drained(rx), (std::vector<std::string>{"[1mbold[0m \xef\xbf\xbd"}));
  // A send into a full channel waits; one whose receiver is gone is dropped at once.
  fetch::send_progress(tx, "first");
  std::thread later([rx = std::move(rx)]() mutable { EXPECT_EQ(rx.recv(), "first"); EXPECT_EQ(rx.recv(), "second"); });
  fetch::send_progress(tx, "second");
  later.join();
  fetch::send_progress(tx, "nobody");
}

}  // namespace

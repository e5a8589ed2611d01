// Whether a terminal finds ~/.local/bin, and the line that makes it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "setup/reach.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;
using setup::Reach;

// A home with shuntr in ~/.local/bin and a login shell (a script named like the shell) that
// answers the PATH it is given.
struct Home {
  support::Scratch s;
  fetch::Machine m;
  fs::path home() const { return s / "home"; }
  fs::path bin() const { return home() / ".local/bin"; }
  explicit Home(const std::string& shell = "zsh", const std::string& shell_path = "/usr/bin:/bin") {
    fs::create_directories(bin());
    m.home = home();
    m.shell_limit = std::chrono::milliseconds(3000);
    if (!shell.empty()) {
      fs::path sh = s / "shells" / shell;
      fs::create_directories(sh.parent_path());
      support::write_file(sh, "#!/bin/sh\necho 'welcome'\necho '" + shell_path + "'\n");
      fs::permissions(sh, fs::perms::owner_all);
      m.shell = sh.string();
    }
  }
  std::optional<Reach> reach() const { return setup::reach(m, bin() / "shuntr", {}); }
};

TEST(Reach, ZshWithoutAStartupFile) {
  Home h;
  auto r = h.reach();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->names, (std::vector<std::string>{"shuntr"}));
  EXPECT_EQ(r->shell, "zsh");
  EXPECT_EQ(r->file, h.home() / ".zshrc");
  EXPECT_EQ(r->shown(), "~/.zshrc");
  EXPECT_EQ(r->line, "export PATH=\"$HOME/.local/bin:$PATH\"");
  EXPECT_EQ(r->add(), util::Result<Reach::Added>(Reach::Added::Now));
  EXPECT_EQ(support::read_file(h.home() / ".zshrc"), "export PATH=\"$HOME/.local/bin:$PATH\"\n");
  // Twice is harmless.
  EXPECT_EQ(r->add(), util::Result<Reach::Added>(Reach::Added::Already));
  EXPECT_EQ(support::read_file(h.home() / ".zshrc"), "export PATH=\"$HOME/.local/bin:$PATH\"\n");
  // Now the file names it: no fix is needed.
  EXPECT_EQ(h.reach(), std::nullopt);
}

TEST(Reach, StartupFilesOfTheShells) {
  struct Case {
    const char* shell;
    std::optional<std::string> zdotdir;
    std::optional<std::string> shown;  // {} stands for the scratch folder
    std::string line;
  };
  for (const Case& c : {
           Case{"zsh", "{}/zdot", "{}/zdot/.zshrc", "export PATH=\"$HOME/.local/bin:$PATH\""},
           Case{"zsh", "", "~/.zshrc", "export PATH=\"$HOME/.local/bin:$PATH\""},
           Case{"bash", std::nullopt, "~/.bashrc", "export PATH=\"$HOME/.local/bin:$PATH\""},
           Case{"fish", std::nullopt, "~/.config/fish/config.fish", "set -gx PATH $HOME/.local/bin $PATH"},
           Case{"tcsh", std::nullopt, std::nullopt, "export PATH=\"$HOME/.local/bin:$PATH\""},
       }) {
    Home h(c.shell);
    auto fill = [&](std::string t) {
      if (auto at = t.find("{}"); at != std::string::npos) t.replace(at, 2, h.s.path().string());
      return t;
    };
    if (c.zdotdir) h.m.zdotdir = fill(*c.zdotdir);
    auto r = h.reach();
    ASSERT_TRUE(r) << c.shell;
    EXPECT_EQ(r->shown(), c.shown ? std::optional(fill(*c.shown)) : std::nullopt) << c.shell;
    EXPECT_EQ(r->line, c.line) << c.shell;
    auto added = r->add();
    if (c.shown) {
      ASSERT_TRUE(added.ok()) << c.shell << ": " << added.error();
      EXPECT_EQ(support::read_file(*r->file), c.line + "\n") << c.shell;
    } else {
      EXPECT_EQ(added.error(), "cabwright does not know where tcsh keeps its startup file, so it wrote nothing.");
    }
  }
}

TEST(Reach, WhatAlreadyReachesIt) {
  {
    Home h;
    support::write_file(h.home() / ".zshrc", "alias l=ls\nexport PATH=~/.local/bin:$PATH\n");
    EXPECT_EQ(h.reach(), std::nullopt);
  }
  {
    Home h;
    support::write_file(h.home() / ".zshrc", "  # export PATH=~/.local/bin:$PATH\n");
    EXPECT_TRUE(h.reach());
  }
  {
    Home h("zsh", "/usr/bin:" + (fs::temp_directory_path() / "x").string());
    h.m.shell.reset();
    auto r = h.reach();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->shell, std::nullopt);
    EXPECT_EQ(r->add().error(), "cabwright does not know which shell a terminal runs here, so it wrote nothing.");
  }
  {
    // The login shell's PATH holds it already (with a trailing slash).
    support::Scratch tmp;
    Home h("bash", "/usr/bin:" + (tmp.path() / "unused").string());
    Home g("bash", "/usr/bin:" + (h.s / "home/.local/bin/").string());
    g.m.home = h.home();
    EXPECT_EQ(setup::reach(g.m, h.bin() / "shuntr", {}), std::nullopt);
  }
  {
    // A startup file that is a fifo is not waited on.
    Home h;
    ASSERT_EQ(::mkfifo((h.home() / ".zshrc").c_str(), 0600), 0);
    auto r = h.reach();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->add().error(), "~/.zshrc could not be read (it is no regular file). Nothing was added.");
  }
}

TEST(Reach, TheNamesThatMatter) {
  Home h;
  auto item = [](std::string program, bool found, std::optional<fs::path> path) {
    setup::Item i;
    i.program = std::move(program);
    i.found = found;
    i.path = std::move(path);
    return i;
  };
  setup::Item harness = item("a harness", false, std::nullopt);
  harness.any_of = {item("loom", true, h.bin() / "loom"), item("git", true, h.bin() / "git")};
  std::vector<setup::Item> items = {item("git", true, h.bin() / "git"), item("drovr", true, h.bin() / "drovr"),
                                    item("sub", true, h.bin() / "sub" / "sub"), item("lost", false, h.bin() / "lost"),
                                    harness};
  auto r = setup::reach(h.m, h.bin() / "shuntr", items);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->names, (std::vector<std::string>{"shuntr", "git", "drovr", "loom"}));
  EXPECT_EQ(r->named(), "shuntr, git, drovr and loom");
  // Nothing in ~/.local/bin: no Reach, whatever the shell.
  EXPECT_EQ(setup::reach(h.m, "/usr/bin/shuntr", {item("sub", true, h.bin() / "sub" / "sub")}), std::nullopt);
  Reach two;
  two.names = {"shuntr", "git"};
  EXPECT_EQ(two.named(), "shuntr and git");
}

TEST(Reach, AFileWithoutALastLineFeedGetsOne) {
  Home h;
  support::write_file(h.home() / ".zshrc", "alias l=ls");
  auto r = h.reach();
  ASSERT_TRUE(r);
  ASSERT_TRUE(r->add().ok());
  EXPECT_EQ(support::read_file(h.home() / ".zshrc"), "alias l=ls\nexport PATH=\"$HOME/.local/bin:$PATH\"\n");
}

}  // namespace

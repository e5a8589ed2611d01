#include "files/paths.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/scratch.h"

namespace {

using support::Scratch;
namespace fs = std::filesystem;

TEST(TokenPath, SettingsToPaths) {
  struct Case {
    const char* setting;
    std::optional<fs::path> settings;
    std::string want;  // a path, or the sentence
    bool ok;
  };
  const fs::path settings = "/h/x/settings.json";
  const std::string no_home =
      "There is no home directory to keep this device's token in. Name a file for it: CABWRIGHT_TOKEN_FILE";
  const std::string neither = " names no token file: one is a bare name, for a file beside the settings, or a whole "
                              "path from /.";
  const Case cases[] = {
      {"  yard-lab.token \n", settings, "/h/x/yard-lab.token", true},
      {"/var/keys/t", settings, "/var/keys/t", true},
      {" /var/keys/t ", std::nullopt, "/var/keys/t", true},
      {"yard.token", std::nullopt, no_home, false},
      {"a/b", settings, "\"a/b\"" + neither, false},
      {"", settings, "\"\"" + neither, false},
      {"   ", settings, "\"\"" + neither, false},
      {"/", settings, "\"/\"" + neither, false},
      {"/tmp/", settings, "\"/tmp/\"" + neither, false},
      {".", settings, "\".\"" + neither, false},
      {"..", settings, "\"..\"" + neither, false},
      {"say\"x\"/y", settings, "\"say\\\"x\\\"/y\"" + neither, false},
      {"settings.json", settings, "\"settings.json\" names no token file: it is the file the settings are kept in.",
       false},
      {"/h/x/./settings.json", settings,
       "\"/h/x/./settings.json\" names no token file: it is the file the settings are kept in.", false},
  };
  for (const auto& c : cases) {
    auto got = files::token_path(c.setting, c.settings);
    if (c.ok) {
      ASSERT_TRUE(got) << c.setting << ": " << got.error();
      EXPECT_EQ(got->native(), c.want) << c.setting;
    } else {
      ASSERT_FALSE(got) << c.setting;
      EXPECT_EQ(got.error(), c.want) << c.setting;
    }
  }
}

TEST(TokenPath, BareNames) {
  struct Case {
    const char* text;
    bool bare;
  };
  const Case cases[] = {{"yard.token", true}, {" a ", true}, {"", false},    {" ", false},
                        {".", false},         {"..", false}, {"...", true}, {"a/b", false}, {"/a", false}};
  for (const auto& c : cases) EXPECT_EQ(files::is_bare(c.text), c.bare) << c.text;
}

TEST(TokenPath, NormalizeWithoutTheFileSystem) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"/a/./b//c/", "/a/b/c"}, {"/a/../b", "/b"},   {"/../a", "/a"},   {"a/../../b", "../b"},
      {"../x", "../x"},         {"a/b/..", "a"},     {"/", "/"},         {"a//b", "a/b"},
  };
  for (const auto& c : cases) EXPECT_EQ(files::normalize_path(c.in).native(), c.out) << c.in;
}

TEST(SameFile, ByInodeOrResolvedPath) {
  Scratch dir;
  // The scratch folder may itself lie behind a link (as /tmp can); resolve it first.
  const fs::path d = fs::canonical(dir.path());
  support::write_file(d / "f", "x");
  fs::create_hard_link(d / "f", d / "hard");
  fs::create_symlink(d / "f", d / "soft");
  fs::create_directory(d / "sub");

  EXPECT_TRUE(files::same_file(d / "f", d / "hard"));
  EXPECT_TRUE(files::same_file(d / "f", d / "soft"));
  EXPECT_TRUE(files::same_file(d / "f", d / "sub/../f"));
  EXPECT_FALSE(files::same_file(d / "f", d / "sub"));
  // Neither exists: the one is only normalised, the other resolved.
  EXPECT_TRUE(files::same_file(d / "a/../b", d / "b"));
  EXPECT_TRUE(files::same_file(d / "x//y", d / "x/y/"));
  EXPECT_FALSE(files::same_file(d / "b", d / "c"));

  fs::create_directory_symlink(d / "sub", d / "via");
  // Through a link: only the path whose parent exists is resolved.
  EXPECT_TRUE(files::same_file(d / "via/new", d / "sub/new"));
  EXPECT_FALSE(files::same_file(d / "via/a/../b", d / "sub/b"));
}

TEST(SameFile, ResolvedPathWalksUpToWhatExists) {
  Scratch dir;
  const fs::path d = fs::canonical(dir.path());
  fs::create_directory(d / "real");
  fs::create_directory_symlink(d / "real", d / "link");
  EXPECT_EQ(files::resolved_path(d / "link/x/y"), d / "real/x/y");
  EXPECT_EQ(files::resolved_path(d / "link"), d / "real");
  EXPECT_EQ(files::resolved_path("rel/none/a/../b"), "rel/none/b");
}

TEST(TokenTarget, WhatMayTakeACredentialFile) {
  Scratch dir;
  support::write_file(dir / "file", "x");
  fs::create_symlink(dir / "gone", dir / "link");
  fs::create_directory(dir / "folder");
  EXPECT_TRUE(files::check_token_file_target(dir / "file"));
  EXPECT_TRUE(files::check_token_file_target(dir / "link"));
  EXPECT_TRUE(files::check_token_file_target(dir / "missing"));
  EXPECT_EQ(files::check_token_file_target(dir / "folder").error(),
            "The token file " + (dir / "folder").native() + " is not a regular file, and is refused.");
  EXPECT_EQ(files::check_token_file_target(dir / "file/under").error(),
            "The token file " + (dir / "file/under").native() + " cannot be checked: Not a directory");

  int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  auto sock = dir / "s";
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  EXPECT_EQ(files::check_token_file_target(sock).error(),
            "The token file " + sock.native() + " is not a regular file, and is refused.");
  ::close(s);
}

}  // namespace

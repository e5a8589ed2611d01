#include "files/whole.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/scratch.h"

namespace {

using support::read_file;
using support::Scratch;
namespace fs = std::filesystem;

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0);
  return st.st_mode & 07777;
}

bool temp_left(const fs::path& folder) {
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().filename().string().ends_with(".new")) return true;
  }
  return false;
}

TEST(WriteWhole, NewFileTakesTheMask) {
  Scratch dir;
  mode_t old = ::umask(022);
  auto kept = files::write_whole(dir / "settings.json", "{}\n");
  ::umask(old);
  ASSERT_TRUE(kept) << kept.error();
  EXPECT_EQ(read_file(dir / "settings.json"), "{}\n");
  EXPECT_EQ(mode_of(dir / "settings.json"), 0644u);
  EXPECT_FALSE(temp_left(dir.path()));
}

TEST(WriteWhole, ReplacedFileKeepsItsMode) {
  Scratch dir;
  support::write_file(dir / "settings.json", "old old old");
  ASSERT_EQ(::chmod((dir / "settings.json").c_str(), 0640), 0);
  ASSERT_TRUE(files::write_whole(dir / "settings.json", "new"));
  EXPECT_EQ(read_file(dir / "settings.json"), "new");
  EXPECT_EQ(mode_of(dir / "settings.json"), 0640u);
}

TEST(WriteWhole, WritesThroughALink) {
  Scratch dir;
  fs::create_directory(dir / "dotfiles");
  support::write_file(dir / "dotfiles/settings.json", "old");
  fs::create_symlink("../dotfiles/settings.json", dir / "dotfiles/../settings.json");
  fs::create_directory(dir / "conf");
  fs::create_symlink("../dotfiles/settings.json", dir / "conf/settings.json");
  ASSERT_TRUE(files::write_whole(dir / "conf/settings.json", "new"));
  EXPECT_TRUE(fs::is_symlink(dir / "conf/settings.json"));
  EXPECT_EQ(read_file(dir / "dotfiles/settings.json"), "new");

  // A link to nothing yet: the file is made where it points.
  fs::create_symlink("made.json", dir / "conf/dangling.json");
  ASSERT_TRUE(files::write_whole(dir / "conf/dangling.json", "fresh"));
  EXPECT_TRUE(fs::is_symlink(dir / "conf/dangling.json"));
  EXPECT_EQ(read_file(dir / "conf/made.json"), "fresh");
}

TEST(WriteWhole, FailuresLeaveTheOldFile) {
  Scratch dir;
  support::write_file(dir / "plain", "x");
  auto under = files::write_whole(dir / "plain/settings.json", "new");
  ASSERT_FALSE(under);
  EXPECT_EQ(under.error(), "Not a directory");

  fs::create_directory(dir / "folder");
  EXPECT_FALSE(files::write_whole(dir / "folder", "new"));
  EXPECT_TRUE(fs::is_directory(dir / "folder"));

  fs::create_symlink("/dev/full", dir / "full.json");
  EXPECT_FALSE(files::write_whole(dir / "full.json", "new"));
  EXPECT_FALSE(temp_left(dir.path()));
}

}  // namespace

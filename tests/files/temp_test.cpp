#include "files/temp.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "files/kept.h"
#include "files/whole.h"
#include "support/scratch.h"

namespace {

using files::TempForm;
using support::Scratch;
namespace fs = std::filesystem;

// The id of a process that has ended and been reaped.
pid_t ended_pid() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(TempNames, WritersAreReadBackFromBothForms) {
  struct Case {
    std::string name;
    std::vector<pid_t> writers;
  };
  const Case cases[] = {
      {files::temp_name(TempForm::Whole, "settings.json", 77, 0), {77}},
      {files::temp_name(TempForm::Token, "yard-lab.token", 77, 3), {77}},
      {".cabwright-token-77-yard-lab.token-0.new", {77}},
      {".cabwright-settings.json-77-12.new", {77}},
      // A target called "token-12" reads both ways; both writers count.
      {files::temp_name(TempForm::Whole, "token-12", 34, 0), {34, 12}},
      {".cabwright-settings.json-77-x.new", {}},
      {".cabwright-settings.json-0-1.new", {}},
      {".cabwright-settings.json-99999999999999999999-1.new", {}},
      {".cabwright--77-1.new", {}},
      {".cabwright-settings.json-77-1.old", {}},
      {"cabwright-settings.json-77-1.new", {}},
      {"settings.json", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(files::writers_of(c.name), c.writers) << c.name;
  EXPECT_EQ(files::temp_name(TempForm::Token, "yard-lab.token", 77, 0), ".cabwright-token-77-yard-lab.token-0.new");
  EXPECT_EQ(files::temp_name(TempForm::Whole, "settings.json", 77, 0), ".cabwright-settings.json-77-0.new");
}

TEST(Strays, OnlyOurOwnFilesOfEndedWritersGo) {
  Scratch dir;
  const pid_t gone = ended_pid();
  const pid_t alive = ::getpid();
  const std::string stray_whole = files::temp_name(TempForm::Whole, "settings.json", gone, 0);
  const std::string stray_token = files::temp_name(TempForm::Token, "yard.token", gone, 1);
  const std::string live = files::temp_name(TempForm::Token, "yard.token", alive, 2);
  const std::string link = files::temp_name(TempForm::Whole, "link.json", gone, 3);
  const std::string folder = files::temp_name(TempForm::Whole, "folder.json", gone, 4);
  const std::string theirs = files::temp_name(TempForm::Whole, "theirs.json", gone, 5);
  for (const auto& name : {stray_whole, stray_token, live, theirs}) support::write_file(dir / name, "x");
  support::write_file(dir / "settings.json", "{}");
  fs::create_symlink("settings.json", dir / link);
  fs::create_directory(dir / folder);
  // Another user's file of our form stays (the tests may run as root, which can make one).
  const bool other_user = ::geteuid() == 0 && ::chown((dir / theirs).c_str(), 65534, 65534) == 0;
  if (!other_user) fs::remove(dir / theirs);

  auto removed = files::remove_strays(dir.path());
  std::sort(removed.begin(), removed.end());
  std::vector<std::string> want{stray_whole, stray_token};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(removed, want);

  std::vector<std::string> left{"settings.json", live, link, folder};
  if (other_user) left.push_back(theirs);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(names_in(dir.path()), left);
}

TEST(Strays, WritingIntoAFolderRemovesThem) {
  Scratch dir;
  const pid_t gone = ended_pid();
  const std::string stray_whole = files::temp_name(TempForm::Whole, "settings.json", gone, 0);
  const std::string stray_token = files::temp_name(TempForm::Token, "yard.token", gone, 0);

  support::write_file(dir / stray_whole, "{}");
  support::write_file(dir / stray_token, "tok\n!cabwright-token-v1\n");
  ASSERT_TRUE(files::write_whole(dir / "settings.json", "{}\n"));
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"settings.json"});

  support::write_file(dir / stray_token, "tok\n!cabwright-token-v1\n");
  auto place = files::token_place(dir / "yard.token");
  ASSERT_TRUE(place);
  EXPECT_FALSE(fs::exists(dir / stray_token));
  ASSERT_TRUE(std::move(*place).keep_as("tok", std::nullopt, files::TOKEN));
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"settings.json", "yard.token"}));
}

TEST(Strays, AMissingFolderRemovesNothing) {
  Scratch dir;
  EXPECT_TRUE(files::remove_strays(dir / "none").empty());
}

}  // namespace

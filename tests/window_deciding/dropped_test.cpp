// Dropped files, folders and zips read from real files, with every limit and every fault
// marked on the file it concerns.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "draft/dropped.h"
#include "support/scratch.h"
#include "window_deciding/zip_writer.h"

namespace window::test {
namespace {

using support::write_file;

constexpr std::uint64_t CAP = 8388608;

class Dropped : public ::testing::Test {
 protected:
  support::Scratch dir;
  std::filesystem::path at(const std::string& name) { return dir / name; }
  std::vector<draft::Found> drop(const std::string& name, bool known = true, std::uint64_t limit = 64,
                                 std::uint64_t already = 0, bool note = false, std::uint64_t cap = CAP) {
    return draft::dropped_as(at(name), known, cap, limit, already, note);
  }
  void sparse(const std::string& name, off_t size) {
    write_file(at(name), "");
    ASSERT_EQ(::truncate(at(name).c_str(), size), 0);
  }
};

std::vector<std::string> names(const std::vector<draft::Found>& found) {
  std::vector<std::string> out;
  for (const auto& f : found) out.push_back(f.name);
  return out;
}

TEST_F(Dropped, AFolderIsReadOneLevelInNameOrder) {
  std::filesystem::create_directories(at("f/sub"));
  for (const char* n : {"b", "a", "c"}) write_file(at("f") / n, n);
  write_file(at("f/sub/deep"), "x");
  std::filesystem::create_symlink(at("f/a"), at("f/link"));
  auto found = drop("f");
  EXPECT_EQ(names(found), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(found[0].bytes, "a");
  EXPECT_FALSE(found[0].refused);
  std::filesystem::create_directories(at("empty"));
  EXPECT_EQ(drop("empty")[0].refused, "empty holds no files");
}

TEST_F(Dropped, AZipIsUnpackedOneLevelWithItsNamesMadeUnique) {
  write_file(at("a.ZIP"), zip({{"folder1/report.pdf", "1"},
                               {"folder2/report.pdf", "2"},
                               {"report.pdf", "3"},
                               {"dir/", ""},
                               {"x/..", "skipped"},
                               {"link", "target", false, std::nullopt, 0120777},
                               {"inner.bin", zip({{"a", "b"}})},
                               {"claims", "twelve bytes", true, 10},
                               {"packed.txt", std::string(1000, 'z'), true}}));
  auto found = drop("a.ZIP");
  ASSERT_EQ(names(found), (std::vector<std::string>{"report.pdf", "report (2).pdf", "report (3).pdf", "inner.bin",
                                                    "claims", "packed.txt"}));
  EXPECT_EQ(found[2].bytes, "3");
  EXPECT_EQ(found[3].refused, "inner.bin is a zip in a zip, and the window unpacks one level only");
  EXPECT_EQ(found[4].refused, "claims claims 10 bytes, and the zip holds more");
  EXPECT_EQ(found[4].size, 10u);
  EXPECT_EQ(found[5].bytes, std::string(1000, 'z'));
  write_file(at("none.zip"), zip({{"d/", ""}}));
  EXPECT_EQ(drop("none.zip")[0].refused, "none.zip holds no files");
  write_file(at("bad.zip"), "not a zip at all");
  EXPECT_EQ(drop("bad.zip")[0].refused->rfind("bad.zip could not be unpacked: ", 0), 0u);
}

TEST_F(Dropped, TheFileLimitCountsWhatIsAttachedAlready) {
  std::filesystem::create_directories(at("two"));
  write_file(at("two/a"), "a");
  write_file(at("two/b"), "b");
  EXPECT_EQ(drop("two", true, 2, 1)[0].refused,
            "the drop holds 2 files, and with 1 already attached mail carries 2 at most (shuntr settings: files_max)");
  EXPECT_EQ(drop("two", true, 1, 0, true)[0].refused,
            "the drop holds 2 files, and a note carries 1 at most (shuntr settings: files_max)");
  // Three single files, each with the count of the drop so far.
  std::vector<draft::Found> all;
  for (const char* n : {"x", "y", "z"}) {
    write_file(at(n), n);
    auto one = draft::dropped_as(at(n), true, CAP, 2, all.size(), false);
    all.insert(all.end(), one.begin(), one.end());
  }
  EXPECT_FALSE(all[1].refused);
  EXPECT_EQ(all[2].refused, "z is one too many: with 2 attached mail carries 2 at most (shuntr settings: files_max)");
  // A folder of many files keeps only what it needs to count.
  std::filesystem::create_directories(at("many"));
  for (int i = 0; i < 70; ++i) write_file(at("many") / std::to_string(i), "x");
  EXPECT_EQ(drop("many")[0].refused,
            "the drop holds 70 files, and mail carries 64 at most (shuntr settings: files_max)");
}

TEST_F(Dropped, NothingBlocksOrIsReadPastItsLimit) {
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
  EXPECT_EQ(drop("fifo")[0].refused, "fifo could not be read: not a regular file");
  auto zero = draft::dropped_as("/dev/zero", false, CAP, 64, 0, false);
  EXPECT_EQ(zero[0].refused, "zero could not be read: not a regular file");
  std::filesystem::create_directories(at("d"));
  std::filesystem::create_directory_symlink(at("d"), at("dlink"));
  EXPECT_EQ(drop("dlink")[0].refused, "dlink could not be read: not a regular file");
  // 10 GB of nothing on disk: judged by its size, never read, also without settings.
  sparse("huge.bin", 10'000'000'000);
  for (bool known : {true, false}) {
    auto huge = drop("huge.bin", known);
    ASSERT_TRUE(huge[0].refused) << known;
    EXPECT_TRUE(huge[0].bytes.empty());
    EXPECT_EQ(huge[0].size, 10'000'000'000u);
  }
  // Unknown settings hold no blob cap below the drop ceiling.
  sparse("nine.bin", 9 * 1048576);
  EXPECT_FALSE(drop("nine.bin", false)[0].refused);
  EXPECT_TRUE(drop("nine.bin", true)[0].refused);
}

TEST_F(Dropped, AFolderOrZipStopsAtItsCeiling) {
  std::filesystem::create_directories(at("big"));
  write_file(at("big/a"), "small");
  sparse("big/b", 300 * 1048576);
  write_file(at("big/c"), "after");
  auto found = drop("big", false);
  ASSERT_EQ(names(found), (std::vector<std::string>{"a", "b"})) << "what comes after the crossing is not listed";
  EXPECT_EQ(found[1].refused, "b takes the drop past 256.0 MiB: one drop unpacks no more");
  // A bomb: deflated zeros that claim a few bytes, and a member that claims 4 GiB.
  write_file(at("bomb.zip"), zip({{"zeros", std::string(64 * 1048576, '\0'), true, 1000},
                                  {"claims4g", "tiny", false, 0xFFFFFFF0u}}));
  auto bomb = drop("bomb.zip", false);
  ASSERT_EQ(bomb.size(), 2u);
  EXPECT_EQ(bomb[0].refused, "zeros claims 1000 bytes, and the zip holds more");
  EXPECT_TRUE(bomb[1].refused);
  EXPECT_TRUE(bomb[1].bytes.empty());
}

TEST_F(Dropped, NamesTheYardDoesNotTakeAreRefusedOrShortened) {
  const std::string stem(296, 'n');
  auto cut = draft::fit_name(stem, "", ".txt");
  ASSERT_TRUE(cut);
  EXPECT_EQ(*cut, std::string(251, 'n') + ".txt");
  const std::string wide = std::string(250, 'n') + "\u00e9\u00e9\u00e9";
  auto on_boundary = draft::fit_name(wide, "", ".txt");
  ASSERT_TRUE(on_boundary);
  EXPECT_EQ(on_boundary->size(), 254u) << "never half a character";
  EXPECT_FALSE(draft::fit_name("a", "", "." + std::string(300, 'e')));
  for (const std::string& bad : std::vector<std::string>{"a\u202eb", "a\tb", "a\\b", ".", ".."}) {
    SCOPED_TRACE(bad);
    auto r = draft::fit_name(bad, "", "");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), bad + " is no name the yard takes (a name holds no / \\ or control character, and is never . or ..)");
  }
  EXPECT_EQ(draft::split_name(".profile"), (std::pair<std::string, std::string>{".profile", ""}));
  EXPECT_EQ(draft::split_name("a.tar.gz"), (std::pair<std::string, std::string>{"a.tar", ".gz"}));
}

}  // namespace
}  // namespace window::test

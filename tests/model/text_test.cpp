#include "model/text.h"

#include <gtest/gtest.h>

namespace model {
namespace {

TEST(Plain, KeepsTabAndLineFeedAndDropsOtherControls) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"a\tb\r\nc", "a\tb\nc"},
      {"\xe2\x80\xa8", ""},                      // U+2028 alone
      {"x\xe2\x80\xa9y", "xy"},                  // U+2029
      {"caf\xc3\xa9 \xf0\x9f\x9a\x82", "caf\xc3\xa9 \xf0\x9f\x9a\x82"},  // accents and emoji
      {std::string("a\0b", 3), "ab"},
      {"a\x1b[31mred", "a[31mred"},
      {"\x7f", ""},
      {"a\xc2\x85" "b\xc2\x9f" "c\xc2\xa0", "abc\xc2\xa0"},  // C1 controls go, NBSP stays
      // Bidirectional embeddings, overrides and isolates go too.
      {"rm \xe2\x80\xae" "fdp.exe", "rm fdp.exe"},            // U+202E
      {"\xe2\x80\xaa" "a\xe2\x80\xab" "b\xe2\x80\xac" "c\xe2\x80\xad", "abc"},
      {"\xe2\x81\xa6" "x\xe2\x81\xa7" "y\xe2\x81\xa8" "z\xe2\x81\xa9", "xyz"},
      // Neighbours of those ranges stay.
      {"\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa", "\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},
      // Bytes that are no UTF-8 become U+FFFD, so that no control is made of the pieces
      // around a dropped one.
      {"a\xff" "b\xc3", "a\xef\xbf\xbd" "b\xef\xbf\xbd"},
      {"\xe2\x80\x1b\xae", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // no U+202E out of the pieces
      {"\xc2\x1e\x80", "\xef\xbf\xbd\xef\xbf\xbd"},
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate is no character
  };
  for (const auto& c : cases) EXPECT_EQ(plain(c.in), c.out) << c.in;
}

TEST(AskerLines, CutsAtEveryBreakAndDropsEmptyPieces) {
  EXPECT_EQ(asker_lines("  one \r\n\n two\x0bthree\x0c\xc2\x85" "four\xe2\x80\xa8\xe2\x80\xa9 "),
            (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_TRUE(asker_lines(" \n\t\n").empty());
  EXPECT_EQ(first_line("\n\n  first  \nsecond"), "first");
  EXPECT_EQ(first_line(""), "");
}

TEST(Trim, TakesUnicodeWhiteSpace) {
  EXPECT_EQ(trim("\xe3\x80\x80 a b\xc2\xa0\t"), "a b");
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(trim("\xc3\xa9"), "\xc3\xa9");
}

TEST(ShellWord, SafeWordsStandAndOthersAreQuoted) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"cab-12", "cab-12"},
      {"docs/a_b.c", "docs/a_b.c"},
      {"9lives", "9lives"},
      {"", "''"},
      {"-rf", "'-rf'"},
      {"a b", "'a b'"},
      {"it's", "'it'\\''s'"},
      {"x;rm -rf ~", "'x;rm -rf ~'"},
      {"$(id)", "'$(id)'"},
      {"a\tb\nc", "'a b c'"},
      {"\xe2\x80\xae" "evil", "evil"},  // the filter runs first
      {"caf\xc3\xa9", "'caf\xc3\xa9'"},
  };
  for (const auto& c : cases) EXPECT_EQ(shell_word(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace model

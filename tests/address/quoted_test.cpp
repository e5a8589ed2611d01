#include "api/quoted.h"

#include <gtest/gtest.h>

namespace {

TEST(Quoted, EscapesWhatWouldNotShow) {
  struct Case {
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"", "\"\""},
      {"plain", "\"plain\""},
      {"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
      {std::string("a\0b\tc\rd\ne", 9), "\"a\\0b\\tc\\rd\\ne\""},
      {"\x1b[1m", "\"\\u{1b}[1m\""},
      {"del\x7f", "\"del\\u{7f}\""},
      {"nb\xc2\xa0sp", "\"nb\\u{a0}sp\""},           // a space other than U+0020
      {"zw\xe2\x80\x8bj", "\"zw\\u{200b}j\""},        // a format character
      {"e\xcc\x81", "\"e\\u{301}\""},                 // a combining accent
      {"caf\xc3\xa9 \xe6\x97\xa5", "\"caf\xc3\xa9 \xe6\x97\xa5\""},
      {"ls\xe2\x80\xa8", "\"ls\\u{2028}\""},
      {"pu\xee\x80\x80", "\"pu\\u{e000}\""},          // private use
      {"bad\xff", "\"bad\\x{ff}\""},
  };
  for (const auto& c : cases) EXPECT_EQ(api::quoted(c.in), c.want) << c.in;
}

}  // namespace

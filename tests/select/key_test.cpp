#include "select/key.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace sel {
namespace {

TEST(Key, SamePartsSameKeyOtherPartsOtherKeys) {
  EXPECT_EQ(key("letter", 7u), key(std::string("letter"), 7u));
  EXPECT_EQ(key(std::uint64_t{42}, "ask", 3, std::string_view("text")), key(std::uint64_t{42}, "ask", 3, "text"));
  // Each part carries its kind and length.
  const std::uint64_t keys[] = {
      key("ab", "c"), key("a", "bc"), key("abc"), key("abc", ""), key("", "abc"),
      key(1), key("1"), key(1, 2), key(12), key(-1), key(std::uint64_t{0xFFFFFFFFFFFFFFFEULL}),
      key("telemetry", "payload", "{}"), key("telemetry", "payload", "{ }"), key(), key(""),
  };
  std::set<std::uint64_t> seen(std::begin(keys), std::end(keys));
  EXPECT_EQ(seen.size(), std::size(keys));
}

}  // namespace
}  // namespace sel

#include "util/result.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

using util::Result;

Result<int> parse(const std::string& s) {
  if (s.empty()) return util::err("nothing to read");
  return static_cast<int>(s.size());
}

Result<int> halve(int n) {
  if (n % 2 != 0) return util::err("odd");
  return n / 2;
}

TEST(Result, AndThenChainsAndPassesTheFirstErrorOn) {
  struct Case {
    std::string text;
    Result<int> want;
  } cases[] = {
      {"abcd", 2},
      {"abc", util::err("odd")},
      {"", util::err("nothing to read")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse(c.text).and_then(halve), c.want) << c.text;
    const Result<int> kept = parse(c.text);
    EXPECT_EQ(kept.and_then(halve), c.want) << c.text;
  }
}

TEST(Result, TransformChangesOnlyTheValue) {
  auto shown = [](int n) { return std::to_string(n) + " bytes"; };
  EXPECT_EQ(parse("abc").transform(shown), (Result<std::string>("3 bytes")));
  EXPECT_EQ(parse("").transform(shown), (Result<std::string>(util::err("nothing to read"))));
}

struct Worded {
  std::string text;
  bool operator==(const Worded&) const = default;
};

TEST(Result, TransformErrorChangesOnlyTheError) {
  auto worded = [](const std::string& e) { return Worded{"cannot read: " + e}; };
  struct Case {
    std::string text;
    Result<int, Worded> want;
  } cases[] = {
      {"abc", 3},
      {"", util::err(Worded{"cannot read: nothing to read"})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse(c.text).transform_error(worded), c.want) << c.text;
    const Result<int> kept = parse(c.text);
    EXPECT_EQ(kept.transform_error(worded), c.want) << c.text;
  }
}

TEST(Result, MovesOnlyValuesThrough) {
  Result<std::unique_ptr<int>> boxed = std::make_unique<int>(7);
  auto out = std::move(boxed).transform([](std::unique_ptr<int> p) { return *p + 1; });
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(*out, 8);
  Result<std::unique_ptr<int>> kept = std::make_unique<int>(9);
  auto same = std::move(kept).transform_error([](std::string e) { return Worded{std::move(e)}; });
  ASSERT_TRUE(same.ok());
  EXPECT_EQ(**same, 9);
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "json/json.h"

namespace {

using json::Value;

struct WriteCase {
  Value value;
  std::string compact;
  std::string pretty;
};

TEST(JsonWrite, CompactAndPretty) {
  const std::vector<WriteCase> cases = {
      {Value(), "null", "null"},
      {Value(true), "true", "true"},
      {Value(false), "false", "false"},
      {Value(0), "0", "0"},
      {Value(18446744073709551615ull), "18446744073709551615", "18446744073709551615"},
      {Value(std::numeric_limits<long long>::min()), "-9223372036854775808", "-9223372036854775808"},
      {Value(2.5), "2.5", "2.5"},
      {Value("a"), "\"a\"", "\"a\""},
      {Value::array(), "[]", "[]"},
      {Value::object(), "{}", "{}"},
      {Value::array({1, 2}), "[1,2]", "[\n  1,\n  2\n]"},
      {Value::object({{"b", 1}, {"a", Value::array()}, {"c", Value::object()}}), R"({"b":1,"a":[],"c":{}})",
       "{\n  \"b\": 1,\n  \"a\": [],\n  \"c\": {}\n}"},
      {Value::object({{"z", Value::array({Value::object({{"k", nullptr}}), "s"})}, {"y", Value::object({{"q", true}})}}),
       R"({"z":[{"k":null},"s"],"y":{"q":true}})",
       "{\n  \"z\": [\n    {\n      \"k\": null\n    },\n    \"s\"\n  ],\n  \"y\": {\n    \"q\": true\n  }\n}"},
      {Value::array({Value::array({Value::array()})}), "[[[]]]", "[\n  [\n    []\n  ]\n]"},
      {Value::object({{"k\"ey", "v\nal"}}), R"({"k\"ey":"v\nal"})", "{\n  \"k\\\"ey\": \"v\\nal\"\n}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json::write(c.value), c.compact);
    EXPECT_EQ(json::pretty(c.value), c.pretty);
  }
}

TEST(JsonWrite, Quote) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"\"\\/", R"("\"\\/")"},
      {"\n\t\r\b\f", R"("\n\t\r\b\f")"},
      {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x0b\x1b", R"("\u000b\u001b")"},
      {"\x7f", R"("\u007f")"},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
      {"\xc2\x80\xc2\x9f", "\"\xc2\x80\xc2\x9f\""},  // C1 controls are not ASCII: written raw
      // Bytes that are not UTF-8 cannot be written raw: each becomes U+FFFD.
      {"a\xe9" "b", "\"a\xef\xbf\xbd" "b\""},
      {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
      {"\xc3", "\"\xef\xbf\xbd\""},
      {"\xf0\x9f\x98", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
      {"\xf0\x9f\x98\x80\xff", "\"\xf0\x9f\x98\x80\xef\xbf\xbd\""},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(json::quote(text), quoted) << text;
}

TEST(JsonWrite, Shortest) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {3.0, "3.0"},
      {-2.0, "-2.0"},
      {1000.0, "1000.0"},
      {2.5, "2.5"},
      {0.1, "0.1"},
      {0.30000000000000004, "0.30000000000000004"},
      {1e300, "1e+300"},
      {1e-7, "1e-07"},
      {1e16, "1e+16"},
      {123456789012345680000.0, "123456789012345683968.0"},
      {1.2345678901234568e+22, "1.2345678901234568e+22"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
  };
  for (const auto& [d, text] : cases) {
    EXPECT_EQ(json::shortest(d), text);
    if (!std::isfinite(d)) continue;
    // Reads back as a float of the same value.
    auto back = json::parse(text);
    ASSERT_TRUE(back.ok()) << text;
    ASSERT_EQ(back->kind(), json::Kind::Float) << text;
    EXPECT_EQ(back->as_double(), d) << text;
    EXPECT_EQ(std::signbit(back->as_double()), std::signbit(d)) << text;
  }
}

// Whatever a program puts in a tree, the written text reads back.
TEST(JsonWrite, WrittenTextAlwaysReads) {
  Value v = Value::object({{"k\xff", "\x80"}, {"path", std::string("/tmp/\xe9t\xe9\0", 9)}});
  for (const std::string& text : {json::write(v), json::pretty(v)}) {
    auto back = json::parse(text);
    ASSERT_TRUE(back.ok()) << back.error().text();
    EXPECT_EQ(back->as_object()[0].key, "k\xef\xbf\xbd");
    EXPECT_EQ(back->find("path")->as_string(), std::string("/tmp/\xef\xbf\xbdt\xef\xbf\xbd\0", 13));
  }
}

TEST(JsonWrite, NonFiniteFloatsAreNull) {
  Value v = Value::array({std::numeric_limits<double>::infinity(), std::nan("")});
  EXPECT_EQ(json::write(v), "[null,null]");
}

// Texts that read, and the compact text they write back as.
TEST(JsonWrite, RoundTrips) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" { \"b\" : [ 1 , -2 , 3.50 , 1E2 , -0 ] , \"a\" : { } } ", R"({"b":[1,-2,3.5,100.0,-0.0],"a":{}})"},
      {R"("\u00e9\u0000\u007f\/\ud83d\ude00")", "\"\xc3\xa9\\u0000\\u007f/\xf0\x9f\x98\x80\""},
      {"18446744073709551616", "18446744073709551616.0"},
      {"-9223372036854775809", "-9223372036854775808.0"},
      {"[1e-400,123456789e-5]", "[0.0,1234.56789]"},
  };
  for (const auto& [text, compact] : cases) {
    auto first = json::parse(text);
    ASSERT_TRUE(first.ok()) << text;
    EXPECT_EQ(json::write(*first), compact);
    for (const std::string& again : {json::write(*first), json::pretty(*first)}) {
      auto second = json::parse(again);
      ASSERT_TRUE(second.ok()) << again;
      EXPECT_EQ(*second, *first) << again;
    }
  }
}

}  // namespace

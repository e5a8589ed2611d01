#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "json/json.h"

namespace {

using json::Kind;
using json::Value;

Value read(std::string_view text, bool keep_duplicates = false) {
  json::Options o;
  o.keep_duplicates = keep_duplicates;
  auto r = json::parse(text, o);
  EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.error().text());
  return r.ok() ? std::move(r).value() : Value();
}

std::string error_of(std::string_view text, const json::Options& o = {}) {
  auto r = json::parse(text, o);
  if (r.ok()) return "(read: " + json::write(*r) + ")";
  return r.error().text();
}

struct TreeCase {
  std::string text;
  Value expected;
};

TEST(JsonRead, Trees) {
  const std::vector<TreeCase> cases = {
      {"null", Value()},
      {"true", Value(true)},
      {" \t\r\nfalse\n ", Value(false)},
      {"0", Value(0)},
      {"\"\"", Value("")},
      {"[]", Value::array()},
      {"{}", Value::object()},
      {"[ ]", Value::array()},
      {"{ \n}", Value::object()},
      {"[1,\"a\",null,true,[],{}]", Value::array({1, "a", nullptr, true, Value::array(), Value::object()})},
      {"{\"b\":1,\"a\":2,\"c\":{\"z\":[1,2],\"y\":null}}",
       Value::object({{"b", 1}, {"a", 2}, {"c", Value::object({{"z", Value::array({1, 2})}, {"y", nullptr}})}})},
      {" [ [ [ ] ] , { \"\" : { } } ] ", Value::array({Value::array({Value::array()}), Value::object({{"", Value::object()}})})},
      {"[-1,2.5,1e3,-0.125E-2]", Value::array({-1, 2.5, 1000.0, -0.00125})},
  };
  for (const auto& c : cases) {
    Value got = read(c.text);
    EXPECT_EQ(got, c.expected) << c.text << " read as " << json::write(got);
  }
}

struct ErrorCase {
  std::string text;
  std::string error;
};

TEST(JsonRead, SyntaxErrors) {
  const std::vector<ErrorCase> cases = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
      {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"{\"a\":1,", "EOF while parsing a value at line 1 column 7"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"\"ab\\", "EOF while parsing a string at line 1 column 4"},
      {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e+", "EOF while parsing a value at line 1 column 3"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"{}x", "trailing characters at line 1 column 3"},
      {"[1]\n\n  ]", "trailing characters at line 3 column 3"},
      {"\"a\"\"b\"", "trailing characters at line 1 column 4"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"[1, \n ]", "trailing comma at line 2 column 2"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"[,1]", "expected value at line 1 column 2"},
      {"x", "expected value at line 1 column 1"},
      {"[nul]", "expected value at line 1 column 5"},
      {"trUe", "expected value at line 1 column 3"},
      {"+1", "expected value at line 1 column 1"},
      {".5", "expected value at line 1 column 1"},
      {"'a'", "expected value at line 1 column 1"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"[1}", "expected `,` or `]` at line 1 column 3"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"{\"a\":1]", "expected `,` or `}` at line 1 column 7"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{\"a\":1,2:3}", "key must be a string at line 1 column 8"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{\"a\",1}", "expected `:` at line 1 column 5"},
      {"01", "invalid number at line 1 column 2"},
      {"-01", "invalid number at line 1 column 3"},
      {"-a", "invalid number at line 1 column 2"},
      {"1.e5", "invalid number at line 1 column 3"},
      {"1e+x", "invalid number at line 1 column 4"},
      {"[1.]", "invalid number at line 1 column 4"},
      {"1e400", "number out of range at line 1 column 5"},
      {"-1e400", "number out of range at line 1 column 6"},
      {"[0.5e309]", "number out of range at line 1 column 8"},
      {"\"a\\x\"", "invalid escape at line 1 column 4"},
      {"\"\\u12G4\"", "invalid escape at line 1 column 6"},
      {"\"\\U0041\"", "invalid escape at line 1 column 3"},
      {"\"\\'\"", "invalid escape at line 1 column 3"},
      {"\"a\nb\"", "control character found while parsing a string at line 1 column 3"},
      {"\"\t\"", "control character found while parsing a string at line 1 column 2"},
      {std::string("\"\0\"", 3), "control character found while parsing a string at line 1 column 2"},
      {"{\"a\":\n\"x\x1f\"}", "control character found while parsing a string at line 2 column 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.text;
}

TEST(JsonRead, ErrorHasMessageAndPlace) {
  auto r = json::parse("{\n  \"a\": tru\n}");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), (json::Error{"expected value", 2, 11}));
  EXPECT_EQ(r.error().text(), "expected value at line 2 column 11");
}

TEST(JsonRead, RepeatedKeysKeepFirstPlaceAndLastValue) {
  Value v = read(R"({"a":1,"b":2,"a":3,"c":{"x":1,"x":[2]},"b":null})");
  EXPECT_EQ(json::write(v), R"({"a":3,"b":null,"c":{"x":[2]}})");
}

TEST(JsonRead, RepeatedKeysKeptWhenAsked) {
  Value v = read(R"({"a":1,"b":2,"a":3,"c":{"x":1,"x":[2]}})", true);
  EXPECT_EQ(json::write(v), R"({"a":1,"b":2,"a":3,"c":{"x":1,"x":[2]}})");
  ASSERT_EQ(v.as_object().size(), 4u);
  EXPECT_EQ(v.as_object()[2].key, "a");
  EXPECT_EQ(v.as_object()[2].value, Value(3));
}

TEST(JsonRead, RepeatedKeyWrittenWithEscapesIsTheSameKey) {
  Value v = read(R"({"ab":1,"\u0061b":2,"a\/":3,"a/":4})");
  EXPECT_EQ(json::write(v), R"({"ab":2,"a/":4})");
}

// Big objects take another path for finding repeats; it must agree with the small one.
TEST(JsonRead, RepeatedKeysInLargeObjects) {
  for (int size : {5, 16, 17, 40, 1000, 5000}) {
    std::string text = "{";
    std::vector<std::pair<std::string, int>> expected;
    for (int i = 0; i < size; ++i) {
      int k = (i * 7919) % (size / 2 + 1);  // keys repeat in a scattered order
      std::string key = "key" + std::to_string(k);
      if (i) text += ",";
      text += json::quote(key) + ":" + std::to_string(i);
      bool found = false;
      for (auto& e : expected)
        if (e.first == key) {
          e.second = i;
          found = true;
        }
      if (!found) expected.emplace_back(key, i);
    }
    text += "}";
    Value v = read(text);
    ASSERT_TRUE(v.is_object());
    const auto& members = v.as_object();
    ASSERT_EQ(members.size(), expected.size()) << size;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(members[i].key, expected[i].first) << size << " at " << i;
      EXPECT_EQ(members[i].value, Value(expected[i].second)) << size << " at " << i;
    }
    EXPECT_EQ(read(text, true).as_object().size(), static_cast<std::size_t>(size));
  }
}

TEST(JsonRead, NestedObjectsEachHaveTheirOwnKeys) {
  // The same keys in a parent and in its children are no repeats, also past the small-object size.
  std::string text = "{";
  for (int i = 0; i < 40; ++i) {
    if (i) text += ",";
    text += "\"k" + std::to_string(i) + "\":{\"k" + std::to_string(i) + "\":1,\"k0\":2}";
  }
  text += "}";
  Value v = read(text);
  ASSERT_EQ(v.as_object().size(), 40u);
  for (const auto& m : v.as_object()) EXPECT_EQ(m.value.as_object().size(), m.key == "k0" ? 1u : 2u) << m.key;
}

struct NumberCase {
  std::string text;
  Kind kind;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double d = 0;
};

TEST(JsonRead, NumberClasses) {
  const std::vector<NumberCase> cases = {
      {"0", Kind::Unsigned, 0},
      {"7", Kind::Unsigned, 7},
      {"9999999999999999999", Kind::Unsigned, 9999999999999999999ull},
      {"10000000000000000000", Kind::Unsigned, 10000000000000000000ull},
      {"18446744073709551615", Kind::Unsigned, 18446744073709551615ull},
      {"18446744073709551616", Kind::Float, 0, 0, 18446744073709551616.0},
      {"99999999999999999999", Kind::Float, 0, 0, 1e20},
      {"100000000000000000000000000000", Kind::Float, 0, 0, 1e29},
      {"-1", Kind::Negative, 0, -1},
      {"-9223372036854775807", Kind::Negative, 0, -9223372036854775807ll},
      {"-9223372036854775808", Kind::Negative, 0, std::numeric_limits<std::int64_t>::min()},
      {"-9223372036854775809", Kind::Float, 0, 0, -9223372036854775809.0},
      {"-18446744073709551616", Kind::Float, 0, 0, -18446744073709551616.0},
      {"-0", Kind::Float, 0, 0, -0.0},
      {"0.0", Kind::Float, 0, 0, 0.0},
      {"-0.0", Kind::Float, 0, 0, -0.0},
      {"2.0", Kind::Float, 0, 0, 2.0},
      {"1e3", Kind::Float, 0, 0, 1000.0},
      {"1E+3", Kind::Float, 0, 0, 1000.0},
      {"25e-1", Kind::Float, 0, 0, 2.5},
      {"0.1", Kind::Float, 0, 0, 0.1},
      {"1.7976931348623157e308", Kind::Float, 0, 0, 1.7976931348623157e308},
      {"4.9e-324", Kind::Float, 0, 0, 4.9e-324},
      {"2.2250738585072011e-308", Kind::Float, 0, 0, 2.2250738585072011e-308},
      {"1e-400", Kind::Float, 0, 0, 0.0},
      {"-1e-400", Kind::Float, 0, 0, -0.0},
      {"0.000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000001",
       Kind::Float, 0, 0, 0.0},
      {"1e-99999999999999999999", Kind::Float, 0, 0, 0.0},
      // Correct rounding of a halfway case and of a long mantissa.
      {"9007199254740993", Kind::Unsigned, 9007199254740993ull},
      {"9007199254740993.0", Kind::Float, 0, 0, 9007199254740992.0},
      {"2.2250738585072012e-308", Kind::Float, 0, 0, 2.2250738585072014e-308},
  };
  for (const auto& c : cases) {
    Value v = read(c.text);
    ASSERT_EQ(v.kind(), c.kind) << c.text;
    switch (c.kind) {
      case Kind::Unsigned: EXPECT_EQ(v.as_unsigned(), c.u) << c.text; break;
      case Kind::Negative: EXPECT_EQ(v.as_negative(), c.i) << c.text; break;
      default:
        EXPECT_EQ(v.as_double(), c.d) << c.text;
        EXPECT_EQ(std::signbit(v.as_double()), std::signbit(c.d)) << c.text;
    }
  }
}

TEST(JsonRead, HugeExponentOverflowIsAnError) {
  EXPECT_EQ(error_of("[1e99999999999999999999]"), "number out of range at line 1 column 23");
  EXPECT_EQ(error_of("0.0000001e316"), "number out of range at line 1 column 13");
  EXPECT_TRUE(json::parse("0.0000001e315").ok());
}

struct StringCase {
  std::string text;
  std::string expected;
};

TEST(JsonRead, Strings) {
  const std::vector<StringCase> cases = {
      {R"("")", ""},
      {R"("plain text that is long enough to pass the word-at-a-time scan")",
       "plain text that is long enough to pass the word-at-a-time scan"},
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("a\u0041b")", "aAb"},
      {R"("\u0000")", std::string(1, '\0')},
      {R"("\u001f\u007F")", "\x1f\x7f"},
      {R"("\u00e9\u00E9")", "\xc3\xa9\xc3\xa9"},
      {R"("\u20ac")", "\xe2\x82\xac"},
      {R"("\uFFFF")", "\xef\xbf\xbf"},
      {R"("\ud83d\ude00")", "\xf0\x9f\x98\x80"},
      {R"("\uD800\uDC00")", "\xf0\x90\x80\x80"},
      {R"("\uDBFF\uDFFF")", "\xf4\x8f\xbf\xbf"},
      {"\"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf\"", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf"},
      {"\"\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf0\x90\x80\x80\"",
       "\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf0\x90\x80\x80"},
      {"\"\x7f\"", "\x7f"},
      {R"("mixed \u00e9 and raw )" "\xc3\xa9" R"( and \n after a long plain run")",
       "mixed \xc3\xa9 and raw \xc3\xa9 and \n after a long plain run"},
  };
  for (const auto& c : cases) {
    Value v = read(c.text);
    ASSERT_TRUE(v.is_string()) << c.text;
    EXPECT_EQ(v.as_string(), c.expected) << c.text;
    // The same text as a key.
    Value o = read("{" + c.text + ":1}");
    ASSERT_EQ(o.as_object().size(), 1u);
    EXPECT_EQ(o.as_object()[0].key, c.expected) << c.text;
  }
}

TEST(JsonRead, BadStrings) {
  const std::vector<ErrorCase> cases = {
      {R"("\ud800")", "invalid unicode code point at line 1 column 7"},
      {R"("\ud800x")", "invalid unicode code point at line 1 column 7"},
      {R"("\udc00")", "invalid unicode code point at line 1 column 7"},
      {R"("\ud800\u0041")", "invalid unicode code point at line 1 column 13"},
      {R"("\ud800\ud800")", "invalid unicode code point at line 1 column 13"},
      {R"("\ud800\n")", "invalid unicode code point at line 1 column 7"},
      {R"("\ud800)", "EOF while parsing a string at line 1 column 7"},
      {R"("\ud800\)", "EOF while parsing a string at line 1 column 8"},
      {R"("\ud800\u)", "EOF while parsing a string at line 1 column 9"},
      {R"("\ud800\udc)", "EOF while parsing a string at line 1 column 11"},
      {"\"\x80\"", "invalid UTF-8 at line 1 column 2"},
      {"\"ab\xbf\"", "invalid UTF-8 at line 1 column 4"},
      {"\"\xc0\xaf\"", "invalid UTF-8 at line 1 column 2"},      // overlong '/'
      {"\"\xc1\xbf\"", "invalid UTF-8 at line 1 column 2"},      // overlong
      {"\"\xe0\x80\xaf\"", "invalid UTF-8 at line 1 column 2"},  // overlong
      {"\"\xf0\x80\x80\xaf\"", "invalid UTF-8 at line 1 column 2"},  // overlong
      {"\"\xed\xa0\x80\"", "invalid UTF-8 at line 1 column 2"},  // U+D800 encoded
      {"\"\xed\xbf\xbf\"", "invalid UTF-8 at line 1 column 2"},  // U+DFFF encoded
      {"\"\xf4\x90\x80\x80\"", "invalid UTF-8 at line 1 column 2"},  // U+110000
      {"\"\xf5\x80\x80\x80\"", "invalid UTF-8 at line 1 column 2"},
      {"\"\xff\"", "invalid UTF-8 at line 1 column 2"},
      {"\"\xc3\"", "invalid UTF-8 at line 1 column 2"},          // cut short before the quote
      {"\"\xe2\x82\"", "invalid UTF-8 at line 1 column 2"},
      {"\"\xc3\x28\"", "invalid UTF-8 at line 1 column 2"},
      {"\"\xe2\x82", "EOF while parsing a string at line 1 column 3"},
      {"\"0123456789\xe9xyz\"", "invalid UTF-8 at line 1 column 12"},  // Latin-1, past the fast scan
      {"[\"\xe9\"]", "invalid UTF-8 at line 1 column 3"},
      {"{\"k\xe9\":1}", "invalid UTF-8 at line 1 column 4"},
      {"\xc3\xa9", "expected value at line 1 column 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.text;
}

std::string nested(int depth, char open, char close, const std::string& inner = "") {
  return std::string(static_cast<std::size_t>(depth), open) + inner + std::string(static_cast<std::size_t>(depth), close);
}

TEST(JsonRead, NestingLimit) {
  EXPECT_TRUE(json::parse(nested(128, '[', ']')).ok());
  EXPECT_EQ(error_of(nested(129, '[', ']')), "recursion limit exceeded at line 1 column 129");
  std::string objects;
  for (int i = 0; i < 127; ++i) objects += "{\"a\":";
  EXPECT_TRUE(json::parse(objects + "[1]" + std::string(127, '}')).ok());
  EXPECT_EQ(error_of(objects + "[[1]]" + std::string(127, '}')), "recursion limit exceeded at line 1 column 637");
  // A hostile depth is refused without running out of stack.
  EXPECT_EQ(error_of(nested(1'000'000, '[', ']')), "recursion limit exceeded at line 1 column 129");
  // Containers closed again do not count.
  std::string wide;
  for (int i = 0; i < 1000; ++i) wide += nested(100, '[', ']') + ",";
  EXPECT_TRUE(json::parse("[" + wide + "1]").ok());

  json::Options deep;
  deep.max_depth = 1000;
  EXPECT_TRUE(json::parse(nested(1000, '[', ']'), deep).ok());
  EXPECT_EQ(error_of(nested(1001, '[', ']'), deep), "recursion limit exceeded at line 1 column 1001");
  json::Options flat;
  flat.max_depth = 0;
  EXPECT_TRUE(json::parse("1", flat).ok());
  EXPECT_EQ(error_of("[]", flat), "recursion limit exceeded at line 1 column 1");
}

TEST(JsonRead, Spans) {
  const std::string text = "{\"a\": [1, \"two\", {\"b\" :null}],\n \"c\\n\":-2.5e1 }";
  Value v = read(text);
  auto span = [&](const Value& x) { return text.substr(x.begin(), x.end() - x.begin()); };
  EXPECT_EQ(span(v), text.substr(0, text.size()));
  const auto& members = v.as_object();
  EXPECT_EQ(text.substr(members[0].key_begin, members[0].key_end - members[0].key_begin), "\"a\"");
  EXPECT_EQ(text.substr(members[1].key_begin, members[1].key_end - members[1].key_begin), "\"c\\n\"");
  const auto& a = members[0].value;
  EXPECT_EQ(span(a), "[1, \"two\", {\"b\" :null}]");
  EXPECT_EQ(span(a.as_array()[0]), "1");
  EXPECT_EQ(span(a.as_array()[1]), "\"two\"");
  EXPECT_EQ(span(a.as_array()[2]), "{\"b\" :null}");
  EXPECT_EQ(span(a.as_array()[2].as_object()[0].value), "null");
  EXPECT_EQ(span(members[1].value), "-2.5e1");
  EXPECT_EQ(json::position(text, members[1].value.begin()), (std::pair<std::size_t, std::size_t>{2, 8}));
}

TEST(JsonRead, RepeatedKeyTakesSpansOfItsLastWriting) {
  const std::string text = R"({"a":1,"b":2,"a":true})";
  Value v = read(text);
  const auto& m = v.as_object()[0];
  EXPECT_EQ(m.key_begin, 13u);
  EXPECT_EQ(m.key_end, 16u);
  EXPECT_EQ(text.substr(m.value.begin(), m.value.end() - m.value.begin()), "true");
}

TEST(JsonRead, Position) {
  const std::string text = "ab\ncd\n\nx";
  using P = std::pair<std::size_t, std::size_t>;
  EXPECT_EQ(json::position(text, 0), (P{1, 1}));
  EXPECT_EQ(json::position(text, 1), (P{1, 2}));
  EXPECT_EQ(json::position(text, 2), (P{1, 3}));  // the line feed itself ends its line
  EXPECT_EQ(json::position(text, 3), (P{2, 1}));
  EXPECT_EQ(json::position(text, 6), (P{3, 1}));
  EXPECT_EQ(json::position(text, 7), (P{4, 1}));
  EXPECT_EQ(json::position(text, 8), (P{4, 2}));
}

TEST(JsonRead, EmbeddedNulAndTextBeyondIt) {
  // The text's length counts, not a terminating zero.
  EXPECT_EQ(error_of(std::string("1\0", 2)), "trailing characters at line 1 column 2");
  std::string text = "[1,2]";
  EXPECT_TRUE(json::parse(std::string_view(text).substr(0, 5)).ok());
  EXPECT_EQ(error_of(std::string_view(text).substr(0, 4)), "EOF while parsing a list at line 1 column 4");
}

// The reader keeps working stacks per thread: readers on several threads at once do not
// see each other's values.
TEST(JsonRead, ThreadsReadSideBySide) {
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      std::string text = "[";
      for (int i = 0; i < 200; ++i) text += (i ? ",{\"t\":" : "{\"t\":") + std::to_string(t) + ",\"i\":[" + std::to_string(i) + "]}";
      text += "]";
      for (int round = 0; round < 50; ++round) {
        auto r = json::parse(text);
        if (!r.ok() || r->as_array().size() != 200) {
          ++wrong[t];
          continue;
        }
        for (const auto& e : r->as_array())
          if (e.find("t")->as_unsigned() != static_cast<unsigned>(t)) ++wrong[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace

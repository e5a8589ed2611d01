#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json/document.h"
#include "json/json.h"

namespace {

using json::Kind;

json::Document read(std::string_view text, bool keep_duplicates = false) {
  json::Options o;
  o.keep_duplicates = keep_duplicates;
  auto r = json::read(text, o);
  EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.error().text());
  return r.ok() ? std::move(r).value() : json::Document();
}

// The views give what the tree gives: kinds, values, spans of values and keys, decoded strings.
TEST(Document, ViewsReadAsTheTree) {
  const std::string text = R"({"a": [1, -2, 2.5, "x\ny", true, null], "b\u00e9": {"c": "plain"}})";
  json::Document doc = read(text);
  json::Node root = doc.root();
  ASSERT_TRUE(root.is_object());
  EXPECT_EQ(root.begin(), 0u);
  EXPECT_EQ(root.end(), text.size());
  auto members = root.as_object();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].key, "a");
  EXPECT_EQ(text.substr(members[0].key_begin, members[0].key_end - members[0].key_begin), "\"a\"");
  EXPECT_EQ(members[1].key, "b\xc3\xa9");
  auto items = members[0].value.as_array();
  ASSERT_EQ(items.size(), 6u);
  std::vector<Kind> kinds;
  for (json::Node n : items) kinds.push_back(n.kind());
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Unsigned, Kind::Negative, Kind::Float, Kind::String, Kind::Bool,
                                      Kind::Null}));
  EXPECT_EQ(items[0].as_unsigned(), 1u);
  EXPECT_EQ(items[1].as_negative(), -2);
  EXPECT_EQ(items[2].as_double(), 2.5);
  EXPECT_EQ(items[3].as_string(), "x\ny");
  EXPECT_EQ(text.substr(items[3].begin(), items[3].end() - items[3].begin()), "\"x\\ny\"");
  EXPECT_TRUE(items[4].as_bool());
  std::optional<json::Node> c = members[1].value.find("c");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->as_string(), "plain");
  EXPECT_FALSE(root.find("c").has_value());
  EXPECT_FALSE(items[0].find("a").has_value());
  EXPECT_EQ(doc.text(), text);
  EXPECT_EQ(root.to_value(), *json::parse(text));
}

// Views taken after the document moved still read it; the caller's text may go.
TEST(Document, OutlivesItsTextAndMoves) {
  std::optional<json::Document> kept;
  {
    std::string text = R"(["a\"b", "cd"])";
    kept.emplace(read(text));
    text.assign(text.size(), 'x');
  }
  json::Document moved = std::move(*kept);
  kept.reset();
  auto items = moved.root().as_array();
  EXPECT_EQ(items[0].as_string(), "a\"b");
  EXPECT_EQ(items[1].as_string(), "cd");
}

// One member per key in the folded reading (first place, last value) and every one in the
// raw reading; folding a raw document when converting gives the folded tree.
TEST(Document, RepeatedKeys) {
  const std::string text = R"({"k": 1, "j": 2, "k": {"x": 3, "x": 4}})";
  json::Document one = read(text);
  auto members = one.root().as_object();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].key, "k");
  EXPECT_EQ(members[0].value.as_object().size(), 1u);
  EXPECT_EQ(members[0].value.as_object()[0].value.as_unsigned(), 4u);
  json::Document raw = read(text, true);
  EXPECT_EQ(raw.root().as_object().size(), 3u);
  EXPECT_EQ(raw.root().as_object()[2].value.as_object().size(), 2u);
  EXPECT_EQ(raw.root().to_value(true), one.root().to_value());
  EXPECT_EQ(raw.root().to_value(), *json::parse(text, json::Options{true, 128}));
}

// The folding reading tells whether it folded anything, at any depth and object size; the raw
// reading keeps every member and so has nothing to tell.
TEST(Document, TellsWhetherAKeyWasRepeated) {
  std::string large = "{";
  for (int i = 0; i < 40; ++i) large += "\"k" + std::to_string(i) + "\":0,";
  const struct {
    std::string text;
    bool repeated;
  } cases[] = {
      {R"({"a":1,"b":2})", false},
      {R"({"a":1,"a":2})", true},
      {R"([{"a":1},{"a":2}])", false},
      {R"({"x":[{"y":{"a":1,"b":{},"a":3}}]})", true},
      {R"({"a\u0062":1,"ab":2})", true},
      {R"({"a":{"a":{"a":1}}})", false},
      {large + R"("k7":1})", true},
      {large + R"("k40":1})", false},
      {"[]", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read(c.text).repeated(), c.repeated) << c.text;
    EXPECT_FALSE(read(c.text, true).repeated()) << c.text;
  }
}

// A node made without a document is a null of its own.
TEST(Document, ANodeOfNoDocumentIsNull) {
  json::Node none;
  EXPECT_TRUE(none.is_null());
  EXPECT_FALSE(none.find("a").has_value());
  EXPECT_EQ(none.to_value(), json::Value());
}

// Large objects take the hashed search for repeated keys; escaped keys fold with plain ones.
TEST(Document, RepeatedKeysInLargeObjects) {
  std::string text = "{";
  for (int i = 0; i < 40; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  text += R"("k\u0033":"again","k39":"last"})";
  json::Document doc = read(text);
  auto members = doc.root().as_object();
  ASSERT_EQ(members.size(), 40u);
  EXPECT_EQ(members[3].value.as_string(), "again");
  EXPECT_EQ(members[39].value.as_string(), "last");
}

}  // namespace

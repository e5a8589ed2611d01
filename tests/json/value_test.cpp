#include <gtest/gtest.h>

#include <string>

#include "json/json.h"

namespace {

using json::Kind;
using json::Value;

TEST(JsonValue, IntegersTakeTheirClass) {
  EXPECT_EQ(Value(0).kind(), Kind::Unsigned);
  EXPECT_EQ(Value(5L).kind(), Kind::Unsigned);
  EXPECT_EQ(Value(-5).kind(), Kind::Negative);
  EXPECT_EQ(Value(-5LL).as_negative(), -5);
  EXPECT_EQ(Value(5u).as_unsigned(), 5u);
  EXPECT_EQ(Value(2.0).kind(), Kind::Float);
  EXPECT_EQ(Value(-3).as_double(), -3.0);
  EXPECT_EQ(Value(3u).as_double(), 3.0);
}

TEST(JsonValue, KindsAreNotConverted) {
  EXPECT_NE(Value(1), Value(1.0));
  EXPECT_NE(Value(0), Value(false));
  EXPECT_NE(Value(), Value(0));
  EXPECT_NE(Value("1"), Value(1));
  EXPECT_NE(Value(0.0), Value(-0.0));
  EXPECT_NE(Value::array(), Value::object());
}

TEST(JsonValue, ObjectsCompareInOrder) {
  EXPECT_EQ(Value::object({{"a", 1}, {"b", 2}}), Value::object({{"a", 1}, {"b", 2}}));
  EXPECT_NE(Value::object({{"a", 1}, {"b", 2}}), Value::object({{"b", 2}, {"a", 1}}));
}

TEST(JsonValue, ObjectBuilderKeepsFirstPlaceAndLastValue) {
  Value v = Value::object({{"a", 1}, {"b", 2}, {"a", 3}});
  EXPECT_EQ(json::write(v), R"({"a":3,"b":2})");
}

TEST(JsonValue, SetFindPush) {
  Value v;
  v.set("x", 1);
  v.set("y", "two");
  v.set("x", Value::array());
  v.find("x")->push(true);
  v.find("x")->push(nullptr);
  EXPECT_EQ(json::write(v), R"({"x":[true,null],"y":"two"})");
  EXPECT_EQ(v.find("z"), nullptr);
  EXPECT_EQ(Value(3).find("x"), nullptr);
  const Value& c = v;
  ASSERT_NE(c.find("y"), nullptr);
  EXPECT_EQ(c.find("y")->as_string(), "two");
  Value list;
  list.push(1);
  EXPECT_EQ(json::write(list), "[1]");
}

TEST(JsonValue, CopiesAreDeepAndMovesEmpty) {
  Value a = Value::object({{"k", Value::array({"s", 1})}});
  Value b = a;
  b.find("k")->push(2);
  EXPECT_EQ(json::write(a), R"({"k":["s",1]})");
  EXPECT_EQ(json::write(b), R"({"k":["s",1,2]})");
  Value c = std::move(b);
  EXPECT_TRUE(b.is_null());  // NOLINT: a moved-from value is null
  EXPECT_EQ(json::write(c), R"({"k":["s",1,2]})");
}

TEST(JsonValue, AssigningAPartOfItself) {
  Value v = Value::object({{"inner", Value::object({{"deep", Value::array({1, 2})}})}});
  v = *v.find("inner");
  EXPECT_EQ(json::write(v), R"({"deep":[1,2]})");
  v = std::move(*v.find("deep"));
  EXPECT_EQ(json::write(v), "[1,2]");
  Value& same = v;  // through a reference, so that no compiler takes the self-assignment for a slip
  v = same;
  EXPECT_EQ(json::write(v), "[1,2]");
  v = std::move(v.as_array()[1]);
  EXPECT_EQ(v, Value(2));
}

TEST(JsonValue, SpansIgnoredByEquality) {
  auto r = json::parse("  [1]");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->begin(), 2u);
  EXPECT_EQ(r->end(), 5u);
  EXPECT_EQ(*r, Value::array({1}));
  Value copy = *r;
  EXPECT_EQ(copy.begin(), 2u);
}

}  // namespace

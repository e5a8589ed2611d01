// A call's answer read once into a document: the envelope as strict as read straight from
// text, the result folded and left as a node to read records from.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "api/reply.h"
#include "json/json.h"

namespace {

struct EnvelopeCase {
  const char* what;
  const char* body;
  const char* error;   // "" when it reads
  const char* result;  // the result written compactly, "" for none
  bool more = false;
};

TEST(Reply, EnvelopesReadAsStraightFromText) {
  const EnvelopeCase cases[] = {
      {"a plain answer", R"({"result":{"a":[1,"x"]},"more":true})", "", R"({"a":[1,"x"]})", true},
      {"a positional answer", R"([[1,2],true,null])", "", "[1,2]", true},
      {"null is no result", R"({"result":null})", "", ""},
      {"an empty envelope", "{}", "", ""},
      {"a repeated key inside the result keeps its last value at its first place",
       R"({"result":{"a":1,"b":{"x":1,"x":2},"a":3}})", "", R"({"a":3,"b":{"x":2}})"},
      {"inside a positional result too", R"([{"a":1,"a":[2]},false])", "", R"({"a":[2]})"},
      {"a repeated unknown key of the envelope", R"({"x":1,"result":7,"x":2})", "", "7"},
      {"a repeated result", R"({"result":{},"result":{}})", "duplicate field `result` at line 1 column 21", ""},
      {"the second of three writings is the one refused", R"({"result":1,"result":2,"result":3})",
       "duplicate field `result` at line 1 column 20", ""},
      {"a bad first writing is refused before its repeat", R"({"more":"x","more":true})",
       "invalid type: string \"x\", expected a boolean at line 1 column 11", ""},
      {"a repeated field of the refusal", R"({"error":{"code":"a","code":"b","message":"m"}})",
       "duplicate field `code` at line 1 column 27", ""},
      {"a repeat inside the result does not hide a bad envelope", R"({"result":{"a":1,"a":2},"more":1})",
       "invalid type: integer `1`, expected a boolean at line 1 column 32", ""},
      {"a flag that is no flag", R"({"more":1})", "invalid type: integer `1`, expected a boolean at line 1 column 9", ""},
      {"text after it", R"({"result":{}} x)", "trailing characters at line 1 column 15", ""},
      {"a text cut short", R"({"result":)", "EOF while parsing a value at line 1 column 10", ""},
      {"no JSON", "<html>", "expected value at line 1 column 1", ""},
      {"four positional fields", "[1,false,null,2]", "trailing characters at line 1 column 15", ""},
  };
  for (const EnvelopeCase& c : cases) {
    util::Result<api::Reply> r = api::read_reply(c.body);
    if (*c.error != '\0') {
      EXPECT_EQ(r.ok() ? std::string("it reads") : r.error(), c.error) << c.what;
      continue;
    }
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.error();
    EXPECT_EQ(r->result ? json::write(r->result->to_value()) : std::string(), c.result) << c.what;
    EXPECT_EQ(r->more, c.more) << c.what;
  }
}

TEST(Reply, TheRefusalReads) {
  util::Result<api::Reply> r = api::read_reply(R"({"error":{"code":"replacing","message":"wait"}})");
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_TRUE(r->error.has_value());
  EXPECT_EQ(*r->error, (api::Refusal{"replacing", "wait"}));
  EXPECT_FALSE(r->result.has_value());
}

// The result stays readable in a copy of the reply, after the body and the first reply are gone.
TEST(Reply, ACopyKeepsItsResult) {
  std::optional<api::Reply> copy;
  {
    std::string body = R"({"result":["kept\n",{"k":"v"}]})";
    util::Result<api::Reply> r = api::read_reply(body);
    ASSERT_TRUE(r.ok()) << r.error();
    copy = *r;
    body.assign(body.size(), 'x');
  }
  ASSERT_TRUE(copy->result.has_value());
  EXPECT_EQ(copy->result->as_array()[0].as_string(), "kept\n");
  EXPECT_EQ(copy->result->as_array()[1].find("k")->as_string(), "v");
}

}  // namespace

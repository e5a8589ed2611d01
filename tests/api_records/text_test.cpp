// Reading straight from text: repeated fields refused, surplus elements trailing, and the
// place where reading stopped.
#include <gtest/gtest.h>

#include "support.h"

namespace {

using namespace records_test;
using api::Event;
using api::Letter;

TEST(TextRoad, ErrorsNameWhereReadingStopped) {
  const Case cases[] = {
      // A wrong scalar: its last byte.
      {"a string for a count", fails_text<Event>, R"({"seq":"5"})",
       "invalid type: string \"5\", expected u64 at line 1 column 10"},
      {"a negative count", fails_text<Event>, R"({"seq":-1})",
       "invalid value: integer `-1`, expected u64 at line 1 column 9"},
      {"a string for the map", fails_text<Event>, R"({"seq":1,"data":"x"})",
       "invalid type: string \"x\", expected a map at line 1 column 19"},
      {"null for a record", fails_text<Event>, "null", "invalid type: null, expected struct Event at line 1 column 4"},
      // A wrong container: its opening bracket.
      {"an array for the map", fails_text<Event>, R"({"seq":1,"data":[]})",
       "invalid type: sequence, expected a map at line 1 column 17"},
      {"an object for text", fails_text<Event>, R"({"seq":1,"kind":{"a":1}})",
       "invalid type: map, expected a string at line 1 column 17"},
      // A missing field: the closing brace.
      {"no seq", fails_text<Event>, R"({"kind":"x"})", "missing field `seq` at line 1 column 12"},
      {"an empty object", fails_text<Event>, "  {}  ", "missing field `seq` at line 1 column 4"},
      // Too short a positional form: the closing bracket.
      {"an empty array", fails_text<Event>, "[]", "invalid length 0, expected struct Event with 6 elements at line 1 column 2"},
      {"an empty letter", fails_text<Letter>, "[ ]", "invalid length 0, expected struct Letter with 9 elements at line 1 column 3"},
      // A repeated field: the end of the repeated key.
      {"seq twice", fails_text<Event>, R"({"seq":5,"seq":6})", "duplicate field `seq` at line 1 column 14"},
      {"kind twice, the same value", fails_text<Event>, R"({"seq":5,"kind":"a","kind":"a"})",
       "duplicate field `kind` at line 1 column 26"},
      {"the first bad value comes before a later repeat", fails_text<Event>, R"({"seq":"x","seq":1})",
       "invalid type: string \"x\", expected u64 at line 1 column 10"},
      {"a repeat inside a nested record", fails_text<Letter>, R"({"seq":1,"reactions":[{"from":"a","from":"b"}]})",
       "duplicate field `from` at line 1 column 40"},
      // Surplus positional elements: the first byte of the first surplus element.
      {"seven elements for six fields", fails_text<Event>, R"([1,"k","a","t","b",{},7])",
       "trailing characters at line 1 column 23"},
      {"a nested surplus", fails_text<Letter>, R"({"seq":1,"reactions":[["a","b","c"]]})",
       "trailing characters at line 1 column 32"},
      {"a bad element before the surplus", fails_text<Event>, R"([1,2,"a","t","b",{},7])",
       "invalid type: integer `2`, expected a string at line 1 column 4"},
      // Lines are counted by line feeds; columns in bytes.
      {"the third line", fails_text<Event>, "{\n  \"seq\": 1,\n  \"kind\": 7\n}",
       "invalid type: integer `7`, expected a string at line 3 column 11"},
      {"columns count bytes", fails_text<Event>, R"({"kind":"é","seq":"x"})",
       "invalid type: string \"x\", expected u64 at line 1 column 22"},
  };
  run(cases);
}

TEST(TextRoad, WhatReads) {
  const Case cases[] = {
      {"white space around", fails_text<Event>, " \t\r\n[1] \n", ""},
      {"a repeated key no field names", fails_text<Event>, R"({"seq":1,"x":1,"x":[2]})", ""},
      {"null data", fails_text<Event>, R"({"seq":1,"data":null})", ""},
      {"six elements", fails_text<Event>, R"([1,"k","a","t","b",{"x":[1,{"y":null}]}])", ""},
  };
  run(cases);
}

TEST(TextRoad, SyntaxErrorsAreTheJsonReadersOwn) {
  const std::string deep = R"({"seq":1,"data":{"x":)" + std::string(200, '[') + std::string(200, ']') + "}}";
  const std::string_view inputs[] = {
      deep,
      R"({"seq":1}{"seq":2})",
      R"({"seq":1)",
      R"([1,"k","a","t","b",{},])",
      "",
      R"({"seq":01})",
  };
  for (std::string_view input : inputs) {
    util::Result<json::Value, json::Error> parsed = json::parse(input);
    ASSERT_FALSE(parsed.ok()) << input;
    EXPECT_EQ(fails_text<Event>(input), parsed.error().text()) << input;
  }
  EXPECT_EQ(fails_text<Event>(R"({"seq":1} {"seq":2})"), "trailing characters at line 1 column 11");
}

TEST(TextRoad, RepeatsInsideValuesKeepTheLastValueAtTheFirstPlace) {
  util::Result<Event> e = api::read_text<Event>(R"({"seq":1,"data":{"a":1,"b":{"x":1,"x":2},"a":3}})");
  ASSERT_TRUE(e.ok()) << e.error();
  EXPECT_EQ(json::write(e->data), R"({"a":3,"b":{"x":2}})");
  // Maps of records keep the last value too.
  util::Result<api::SourceGrant> g =
      api::read_text<api::SourceGrant>(R"({"source":"s","kinds":{"c":"read","c":"update"}})");
  ASSERT_TRUE(g.ok()) << g.error();
  EXPECT_EQ(g->kinds, (std::map<std::string, std::string>{{"c", "update"}}));
}

TEST(TextRoad, TreeAndTextAgreeOnTheWordsOfAnError) {
  // The same fault reads the same on both roads, the text road adding its place.
  const char* inputs[] = {R"({"seq":true})", R"({"seq":1,"bead":null})", R"([])", R"({"actor":1})"};
  for (const char* input : inputs) {
    const std::string tree_error = fails<Event>(input);
    const std::string text_error = fails_text<Event>(input);
    ASSERT_FALSE(tree_error.empty()) << input;
    EXPECT_EQ(text_error.substr(0, tree_error.size()), tree_error) << input;
    EXPECT_NE(text_error.find(" at line 1 column "), std::string::npos) << input;
  }
}

}  // namespace

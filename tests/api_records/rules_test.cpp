// The reading rules every record follows, shown on a few records of each shape.
#include <gtest/gtest.h>

#include "support.h"

namespace {

using namespace records_test;
using api::Bead;
using api::BeadNote;
using api::BlobRef;
using api::Letter;
using api::OpenAsk;

TEST(ReadingRules, WrongKindsAreWordedByWhatWasFoundAndWhatWasWanted) {
  const Case cases[] = {
      {"a number for text", fails<Bead>, R"({"id":7})", "invalid type: integer `7`, expected a string"},
      {"null for text", fails<Bead>, R"({"id":null})", "invalid type: null, expected a string"},
      {"a flag for text", fails<Bead>, R"({"id":true})", "invalid type: boolean `true`, expected a string"},
      {"false for text", fails<Bead>, R"({"id":false})", "invalid type: boolean `false`, expected a string"},
      {"an array for text", fails<Bead>, R"({"id":["a"]})", "invalid type: sequence, expected a string"},
      {"an object for text", fails<Bead>, R"({"id":{}})", "invalid type: map, expected a string"},
      {"a fraction for text", fails<Bead>, R"({"id":2.5})", "invalid type: floating point `2.5`, expected a string"},
      {"a string for a count", fails<BlobRef>, R"({"bytes":"7"})", "invalid type: string \"7\", expected u64"},
      {"a whole float for a count", fails<BlobRef>, R"({"bytes":3.0})", "invalid type: floating point `3.0`, expected u64"},
      {"an exponent for a count", fails<BlobRef>, R"({"bytes":1e3})", "invalid type: floating point `1000.0`, expected u64"},
      {"a fraction for a count", fails<BlobRef>, R"({"bytes":12.5})", "invalid type: floating point `12.5`, expected u64"},
      {"a negative count", fails<BlobRef>, R"({"bytes":-1})", "invalid value: integer `-1`, expected u64"},
      {"the most negative integer", fails<BlobRef>, R"({"bytes":-9223372036854775808})",
       "invalid value: integer `-9223372036854775808`, expected u64"},
      {"the largest count", fails<BlobRef>, R"({"bytes":18446744073709551615})", ""},
      {"one past the largest count", fails<BlobRef>, R"({"bytes":18446744073709551616})",
       "invalid type: floating point `18446744073709551616.0`, expected u64"},
      {"null for a count", fails<BlobRef>, R"({"bytes":null})", "invalid type: null, expected u64"},
      {"a flag for a count", fails<BlobRef>, R"({"bytes":false})", "invalid type: boolean `false`, expected u64"},
      {"a string for a flag", fails<Letter>, R"({"seq":1,"read":"true"})",
       "invalid type: string \"true\", expected a boolean"},
      {"1 for a flag", fails<Letter>, R"({"seq":1,"read":1})", "invalid type: integer `1`, expected a boolean"},
      {"null for a flag", fails<Letter>, R"({"seq":1,"read":null})", "invalid type: null, expected a boolean"},
      {"a string for a list", fails<Bead>, R"({"labels":"x"})", "invalid type: string \"x\", expected a sequence"},
      {"an object for a list", fails<Bead>, R"({"labels":{}})", "invalid type: map, expected a sequence"},
      {"a number in a list of text", fails<Bead>, R"({"labels":["a",1,"b"]})",
       "invalid type: integer `1`, expected a string"},
      {"an array for a map", fails<api::SourceGrant>, R"({"source":"s","kinds":[]})",
       "invalid type: sequence, expected a map"},
      {"a wrong map value", fails<api::SourceGrant>, R"({"source":"s","kinds":{"read":1}})",
       "invalid type: integer `1`, expected a string"},
      {"a string for a record", fails<Bead>, R"("x")", "invalid type: string \"x\", expected struct Bead"},
      {"a number for a record", fails<Bead>, R"(7)", "invalid type: integer `7`, expected struct Bead"},
      {"null for a record", fails<api::Asks>, R"(null)", "invalid type: null, expected struct Asks"},
      {"a string for an optional record", fails<OpenAsk>, R"({"bead":"b","secret":"x"})",
       "invalid type: string \"x\", expected struct Secret"},
      {"a flag for an optional record", fails<OpenAsk>, R"({"bead":"b","run":true})",
       "invalid type: boolean `true`, expected struct Run"},
  };
  run(cases);
}

TEST(ReadingRules, FoundStringsAreQuotedWithEscapes) {
  const Case cases[] = {
      {"quote and backslash", fails<BlobRef>, R"({"bytes":"a\"b\\c"})",
       R"(invalid type: string "a\"b\\c", expected u64)"},
      {"line feed, tab, return, NUL", fails<BlobRef>, R"({"bytes":"\n\t\r\u0000"})",
       R"(invalid type: string "\n\t\r\0", expected u64)"},
      {"another control character", fails<BlobRef>, R"({"bytes":"\u001b[0m"})",
       R"(invalid type: string "\u{1b}[0m", expected u64)"},
      {"the empty string", fails<BlobRef>, R"({"bytes":""})", R"(invalid type: string "", expected u64)"},
      {"plain non-ASCII text stays", fails<BlobRef>, R"({"bytes":"größe"})",
       R"(invalid type: string "größe", expected u64)"},
  };
  run(cases);
}

TEST(ReadingRules, MachineCountsNameUsize) {
  const Case cases[] = {
      {"negative travelling", fails<api::Flows>, R"({"travelling":-1})", "invalid value: integer `-1`, expected usize"},
      {"string travelling", fails<api::Flows>, R"({"travelling":"1"})",
       "invalid type: string \"1\", expected usize"},
      {"depot travelling null", fails<api::FlowDepot>, R"({"name":"d","travelling":null})",
       "invalid type: null, expected usize"},
      {"optional limit as a fraction", fails<api::FlowStage>, R"({"stage":"s","limit":2.5})",
       "invalid type: floating point `2.5`, expected usize"},
      {"optional taken negative", fails<api::FlowStage>, R"({"stage":"s","taken":-2})",
       "invalid value: integer `-2`, expected usize"},
      {"plain counts stay u64", fails<api::FlowStage>, R"({"stage":"s","beads":[{"bead":"b","working":1}]})",
       "invalid type: integer `1`, expected a boolean"},
  };
  run(cases);
}

TEST(ReadingRules, AbsenceNullAndRequiredKeys) {
  const Case cases[] = {
      {"an empty object without a required key", fails<Bead>, "{}", ""},
      {"an empty object with a required key", fails<OpenAsk>, "{}", "missing field `bead`"},
      {"keys are matched byte for byte", fails<Letter>, R"({"Seq":1,"seq ":2})", "missing field `seq`"},
      {"null is not absence for the required key", fails<Letter>, R"({"seq":null})", "invalid type: null, expected u64"},
      {"null as empty list", fails<Bead>, R"({"labels":null,"notes":null,"asks":null})", ""},
      {"strict list refuses null", fails<Letter>, R"({"seq":1,"reactions":null})",
       "invalid type: null, expected a sequence"},
      {"null optional record", fails<OpenAsk>, R"({"bead":"b","secret":null,"run":null,"setup":null,"identity":null})", ""},
      {"null map as empty", fails<api::SourceGrant>, R"({"source":"s","given":null,"kinds":null})", ""},
      {"the first bad value wins", fails<Letter>, R"({"seq":"1","at":2})", "invalid type: string \"1\", expected u64"},
      {"a bad value before a missing key", fails<OpenAsk>, R"({"ask":-1})", "invalid value: integer `-1`, expected u64"},
  };
  run(cases);
}

TEST(ReadingRules, UnknownKeysAreSkippedWhateverTheyHold) {
  EXPECT_EQ(as<Letter>(R"({"seq":4,"zz":{"a":[1,{"b":null}],"c":-1.5},"SEQ":"x","":null})"), Letter{.seq = 4});
  EXPECT_EQ(as<BlobRef>(R"({"value":"secret","hash":"ab"})"), BlobRef{.hash = "ab"});
}

TEST(ReadingRules, PositionalForm) {
  const Case cases[] = {
      {"an empty array without a required key", fails<Bead>, "[]", ""},
      {"an empty array with a required key", fails<OpenAsk>, "[]",
       "invalid length 0, expected struct OpenAsk with 13 elements"},
      {"an empty array as a letter", fails<Letter>, "[]", "invalid length 0, expected struct Letter with 9 elements"},
      {"one element more than keys", fails<BeadNote>, R"([1,"k","a","t","at",[],null])",
       "invalid length 7, expected fewer elements in array"},
      {"as many as keys", fails<BeadNote>, R"([1,"k","a","t","at",[]])", ""},
      {"a bad element is reported before surplus", fails<BeadNote>, R"([1,2,"a","t","at",[],null])",
       "invalid type: integer `2`, expected a string"},
      {"null element for text", fails<Bead>, R"([null])", "invalid type: null, expected a string"},
      {"null element for a null-as-empty list", fails<Bead>, R"(["i","t","b","s",null,null,null])", ""},
      {"null element for an optional record", fails<OpenAsk>, R"(["b","t","x",1,"q","a","s",null])", ""},
  };
  run(cases);
  // Surplus elements are refused by their number alone, whatever they hold.
  EXPECT_EQ(fails<api::Reaction>(R"(["a","b",{"x":"not a reaction"}])"),
            "invalid length 3, expected fewer elements in array");

  EXPECT_EQ(as<OpenAsk>(R"(["b"])"), as<OpenAsk>(R"({"bead":"b"})"));
  EXPECT_EQ(as<BeadNote>(R"([3,"comment","ann","hi","2026-01-01T00:00:00Z",[["h","image/png",5]]])"),
            (BeadNote{.seq = 3, .kind = "comment", .author = "ann", .text = "hi", .at = "2026-01-01T00:00:00Z",
                      .files = {BlobRef{.hash = "h", .type = "image/png", .bytes = 5}}}));
}

TEST(ReadingRules, FormsNestFreely) {
  // Positional inside keyed.
  api::Asks keyed = as<api::Asks>(R"({"open":[["b1","t","x",2]],"decided":[["b2"]]})");
  ASSERT_EQ(keyed.open.size(), 1u);
  EXPECT_EQ(keyed.open[0].bead, "b1");
  EXPECT_EQ(keyed.open[0].ask, 2u);
  ASSERT_EQ(keyed.decided.size(), 1u);
  EXPECT_EQ(keyed.decided[0].bead, "b2");
  // Keyed inside positional inside keyed inside positional.
  api::Bead bead = as<Bead>(R"(["id","t","b","s",[],[{"seq":1,"files":[{"hash":"x"},["y"]]}]])");
  ASSERT_EQ(bead.notes.size(), 1u);
  EXPECT_EQ(bead.notes[0].files, (std::vector<BlobRef>{BlobRef{.hash = "x"}, BlobRef{.hash = "y"}}));
  // An error deep inside fails the whole answer with its own words.
  EXPECT_EQ(fails<api::Asks>(R"({"open":[{"bead":"a"},{"ask":1}]})"), "missing field `bead`");
  EXPECT_EQ(fails<api::Asks>(R"({"open":[{"bead":"a","run":{"carried":[{"files":["p"]}]}}]})"),
            "invalid type: string \"p\", expected struct RunFile");
  EXPECT_EQ(fails<api::Asks>(R"([[["b", "", "", 0, "", "", "", null, true, null, null, null, [[1]]]], []])"),
            "invalid type: integer `1`, expected a string");
}

TEST(ReadingRules, RepeatedKeysInATree) {
  // A call's answer folds a repeated key into its last value before the record sees it.
  EXPECT_EQ(as<Bead>(R"({"id":"a","title":"t","id":"b"})"), (Bead{.id = "b", .title = "t"}));
  EXPECT_EQ(as<Letter>(R"({"seq":"not a number","seq":9})"), Letter{.seq = 9});
  // A tree that still holds a repeated field (built by hand, or read keeping repeats) is refused.
  json::Value raw(json::Object{json::Member{"id", json::Value("a")}, json::Member{"id", json::Value("b")}});
  util::Result<Bead> r = api::read<Bead>(raw);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "duplicate field `id`");
  // A repeated key of a map keeps its last value.
  json::Value map(json::Object{json::Member{"source", json::Value("s")},
                               json::Member{"kinds", json::Value(json::Object{json::Member{"c", json::Value("read")},
                                                                              json::Member{"c", json::Value("update")}})}});
  util::Result<api::SourceGrant> grant = api::read<api::SourceGrant>(map);
  ASSERT_TRUE(grant.ok());
  EXPECT_EQ(grant->kinds, (std::map<std::string, std::string>{{"c", "update"}}));
}

TEST(ReadingRules, OrDefaultTakesNullAsEmpty) {
  util::Result<std::vector<api::Peer>> none = api::or_default<std::vector<api::Peer>>(json::Value());
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
  util::Result<std::vector<api::Peer>> object = api::or_default<std::vector<api::Peer>>(tree("{}"));
  ASSERT_FALSE(object.ok());
  EXPECT_EQ(object.error(), "invalid type: map, expected a sequence");
  util::Result<std::vector<api::Peer>> strict = api::read<std::vector<api::Peer>>(json::Value());
  ASSERT_FALSE(strict.ok());
  EXPECT_EQ(strict.error(), "invalid type: null, expected a sequence");
  util::Result<std::vector<api::Peer>> bad = api::or_default<std::vector<api::Peer>>(tree(R"([{"name":"a"},{}])"));
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "missing field `name`");
}

}  // namespace

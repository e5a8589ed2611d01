// The helpers the records carry: command lines, file classes, the written file list, the
// yard's limits, and the timetable's fixed words.
#include <gtest/gtest.h>

#include "support.h"

namespace {

using namespace records_test;

TEST(Words, CommandLines) {
  EXPECT_EQ(api::Run{}.line(), "shuntr ");
  EXPECT_EQ((api::Run{.argv = {"a"}, .command = " "}).line(), " ");
  EXPECT_EQ((api::Run{.argv = {"pack", "add", "--to", "two words"}}).line(), "shuntr pack add --to two words");
  EXPECT_EQ((api::Run{.argv = {"x"}, .command = "shuntr do it"}).line(), "shuntr do it");
  EXPECT_EQ(api::Ran{}.line(), "shuntr ");
  EXPECT_EQ((api::Ran{.argv = {"a", "b"}, .result = "done"}).line(), "shuntr a b");
}

TEST(Words, FileClasses) {
  struct Row {
    const char* type;
    api::FileClass file_class;
  };
  const Row rows[] = {
      {"image/png", api::FileClass::picture},       {"image/jpeg", api::FileClass::picture},
      {"image/png; q=1", api::FileClass::file},     {"IMAGE/PNG", api::FileClass::file},
      {"image/gif", api::FileClass::file},          {"text/html", api::FileClass::page},
      {"text/html; charset=utf-8", api::FileClass::page}, {"  text/html \t", api::FileClass::page},
      {"TEXT/HTML", api::FileClass::file},          {"text/htmlx", api::FileClass::file},
      {"", api::FileClass::file},                   {";text/html", api::FileClass::file},
  };
  for (const Row& r : rows) EXPECT_EQ(api::BlobRef{.type = r.type}.file_class(), r.file_class) << r.type;
  EXPECT_TRUE(api::BlobRef{}.taken());
  EXPECT_FALSE(api::BlobRef{.not_taken = "too big"}.taken());
}

TEST(Words, TheWrittenFileList) {
  EXPECT_EQ(json::write(api::to_json(api::BlobFile{.hash = "ab12", .name = ""})), R"({"hash":"ab12","name":""})");
  EXPECT_EQ(json::write(api::to_json(std::vector<api::BlobFile>{{"h1", "a.png"}, {"h2", "b \"c\".txt"}})),
            R"([{"hash":"h1","name":"a.png"},{"hash":"h2","name":"b \"c\".txt"}])");
}

TEST(Words, TheYardsLimits) {
  struct Row {
    const char* text;
    std::optional<std::uint64_t> value;
  };
  const Row rows[] = {
      {"0", 0},
      {"12", 12},
      {"+12", 12},
      {"012", 12},
      {"18446744073709551615", 18446744073709551615ull},
      {"18446744073709551616", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"++1", std::nullopt},
      {"-1", std::nullopt},
      {"-0", std::nullopt},
      {"12 ", std::nullopt},
      {" 12", std::nullopt},
      {"1e6", std::nullopt},
      {"1_000", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(api::decimal(r.text), r.value) << r.text;
    const api::Settings s{.blob_max_bytes = r.text, .files_max = r.text};
    EXPECT_EQ(s.blob_cap(), r.value.value_or(8388608)) << r.text;
    EXPECT_EQ(s.file_limit(), r.value.value_or(64)) << r.text;
  }
}

TEST(Words, Remarks) {
  struct Row {
    const char* remark;
    bool held;
    bool blocked;
  };
  const Row rows[] = {
      {"held", true, false},         {"held by me", true, false},       {"held bym", false, false},
      {"Held", false, false},        {"blocked by b-2", false, true},   {"waits for ann", false, false},
      {"Blocked by b-2", false, false}, {"", false, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(api::remark_held(r.remark), r.held) << r.remark;
    EXPECT_EQ(api::remark_blocked(r.remark), r.blocked) << r.remark;
  }
}

TEST(Words, Stages) {
  EXPECT_EQ(api::lamp(api::FlowStage{.lamp = "turn"}), api::Lamp::turn);
  EXPECT_EQ(api::lamp(api::FlowStage{.lamp = "fault"}), api::Lamp::fault);
  EXPECT_EQ(api::lamp(api::FlowStage{.lamp = "Turn"}), api::Lamp::dark);
  EXPECT_TRUE(api::is_backlog(api::FlowStage{.stage = "backlog"}));
  EXPECT_FALSE(api::is_backlog(api::FlowStage{.stage = "Backlog"}));
  EXPECT_EQ(api::flow_label(api::Flow{.name = "ship"}), "ship");
  EXPECT_EQ(api::flow_label(api::Flow{.name = "ship", .type = "code"}), "ship · code");

  EXPECT_EQ(api::group_caption(api::FlowStage{}), "no route matches");
  EXPECT_EQ(api::group_caption(api::FlowStage{.group = "review", .human = true, .limit = 0, .taken = 0}),
            "review · waiting on a person · paused");
  EXPECT_EQ(api::group_caption(api::FlowStage{.group = "build", .limit = 3, .taken = 1}), "build · 1 of 3 seats");
  EXPECT_EQ(api::group_caption(api::FlowStage{.group = "build", .limit = 3}), "build");

  EXPECT_EQ(api::worked_by(api::FlowBead{}), "");
  EXPECT_EQ(api::worked_by(api::FlowBead{.worker = "drovr ann"}), "worked by ann");
  EXPECT_EQ(api::worked_by(api::FlowBead{.worker = "drovrann", .group = "g", .model = "m"}), "worked by drovrann · g · m");

  const api::FlowStage full{.limit = 2, .taken = 2};
  struct Row {
    api::FlowBead bead;
    api::FlowStage stage;
    bool waits;
  };
  const Row rows[] = {
      {api::FlowBead{}, full, true},
      {api::FlowBead{.working = true}, full, false},
      {api::FlowBead{.tone = "red"}, full, false},
      {api::FlowBead{.remark = "held"}, full, false},
      {api::FlowBead{.remark = "held by x"}, full, false},
      {api::FlowBead{.remark = "blocked by y"}, full, false},
      {api::FlowBead{.remark = "waits for z"}, full, false},
      {api::FlowBead{.remark = "soon"}, full, true},
      {api::FlowBead{}, api::FlowStage{.limit = 2, .taken = 1}, false},
      {api::FlowBead{}, api::FlowStage{.limit = 2}, false},
      {api::FlowBead{}, api::FlowStage{.limit = 0, .taken = 0}, false},
      {api::FlowBead{}, api::FlowStage{.limit = 1, .taken = 5}, true},
  };
  for (const Row& r : rows) EXPECT_EQ(api::waits_for_seat(r.bead, r.stage), r.waits) << r.bead.remark;
}

TEST(Words, FindingABead) {
  const api::Flows flows = as<api::Flows>(R"({
    "depots":[
      {"name":"one","flows":[{"name":"f","stages":[{"stage":"s","beads":[{"bead":"a"}]}]}],"elsewhere":[{"bead":"e"}]},
      {"name":"two","flows":[{"name":"g","stages":[{"stage":"t","beads":[{"bead":"e"},{"bead":"b"}]}]}]}],
    "unassigned":[{"bead":"b"},{"bead":"u"}]})");
  struct Row {
    const char* id;
    const char* depot;  // "" for no line, nullptr for not found
  };
  const Row rows[] = {{"a", "one"}, {"e", "one"}, {"b", "two"}, {"u", ""}, {"x", nullptr}};
  for (const Row& r : rows) {
    std::optional<api::Placed> p = api::find_bead(flows, r.id);
    if (r.depot == nullptr) {
      EXPECT_FALSE(p) << r.id;
      continue;
    }
    ASSERT_TRUE(p) << r.id;
    EXPECT_EQ(p->bead->bead, r.id);
    EXPECT_EQ(p->depot ? p->depot->name : std::string(), r.depot) << r.id;
  }
}

}  // namespace

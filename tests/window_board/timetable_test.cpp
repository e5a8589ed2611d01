// The timetable's queries over small flows: remarks as the operator reads them, who waits on
// the operator, ages at a stage, the working split, a bead's detail, route and session, and
// the intake of a batch of look-ups.
#include <gtest/gtest.h>

#include "model/model.h"
#include "model/timetable.h"
#include "window_board/flows.h"

namespace {

using namespace model;
using board_test::bead;
using board_test::stage;

TEST(Remarks, AsTheOperatorReadsThem) {
  struct Case {
    const char* remark;
    const char* user;
    const char* read;
    bool waits;
  };
  const Case cases[] = {
      {"held by ann", "ann", "held by you", false},
      {"held by  ann ", "ann", "held by you", false},
      {"held by bob", "ann", "held by bob", false},
      {"held", "ann", "held", false},
      {"Held by ann", "ann", "Held by ann", false},
      {"waits for ann", "ann", "waits for you", true},
      {"waits for bob, ann, ann", "ann", "waits for you, bob", true},
      {"waits for , ann,", "ann", "waits for you", true},
      {"waits for\u00a0ann\u2003", "ann", "waits for\u00a0ann\u2003", false},
      {"waits for \u00a0ann\u2003", "ann", "waits for you", true},
      {"waits forann", "ann", "waits forann", false},
      {"waits for", "ann", "waits for", false},
      {"Waits for ann", "ann", "Waits for ann", false},
      {"waits for ann", "", "waits for ann", false},
      {"held by ", "", "held by ", false},
      {"on time", "ann", "on time", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(you_first(c.remark, c.user), c.read) << c.remark << " / " << c.user;
    EXPECT_EQ(waits_on_you(c.remark, c.user), c.waits) << c.remark << " / " << c.user;
  }
  EXPECT_EQ(waits_names("waits for  bob ,, \u3000ann "), (std::vector<std::string>{"bob", "ann"}));
  // A bare "held" held by nobody is not the operator's when no yard is shown.
  EXPECT_FALSE(held_by_you("held", "", ""));
  EXPECT_TRUE(held_by_you("held", "ann", "ann"));
  EXPECT_FALSE(held_by_you("on time", "ann", "ann"));
}

TEST(Timetable, ShortIdsLampWordsAndAges) {
  EXPECT_EQ(short_id("cw-1-7a"), "7a");
  EXPECT_EQ(short_id("plain"), "plain");
  EXPECT_EQ(short_id("cw-"), "");
  EXPECT_EQ(lamp_word(stage("s", {}, "fault")), "none");
  EXPECT_EQ(lamp_word(stage("s", {bead("a")}, "fault")), "fault");
  EXPECT_EQ(lamp_word(stage("s", {bead("a")}, "turn")), "turn");
  EXPECT_EQ(lamp_word(stage("s", {bead("a")}, "green")), "none");

  const Time now = *parse_time("2026-12-27T12:00:00Z");
  struct Case {
    std::int64_t seconds;
    const char* age;
  };
  const Case cases[] = {{59, "1 min"},     {3599, "59 min"},     {3600, "1 h"},       {86399, "23 h"},
                        {86400, "1 day"},  {172799, "1 day"},    {172800, "2 days"},  {-600, "1 min"}};
  for (const Case& c : cases) {
    const Time at = now - std::chrono::seconds(c.seconds);
    const std::string text = board_test::stamp(at);
    EXPECT_EQ(stage_age(text, "review", now), std::string(c.age) + " at review") << c.seconds;
  }
  EXPECT_EQ(stage_age("", "review", now), std::nullopt);
  EXPECT_EQ(stage_age("yesterday", "review", now), std::nullopt);
}

TEST(Timetable, WaitingOnYouCountsEachBeadOnceWithItsBoardTitle) {
  Model m;
  m.who = "ann";
  m.arrivals = {api::Arrival{.bead = "cw-1", .title = "on the board", .remark = "waits for ann"},
                api::Arrival{.bead = "cw-2", .title = "two", .remark = "waits for bob, ann"},
                api::Arrival{.bead = "cw-1", .title = "again", .remark = "waits for ann"}};
  m.flows = board_test::one_flow({stage("doing", {bead("cw-1", "in the flow", "waits for ann"),
                                                  bead("cw-3", "asked", "on time")})});
  m.open_asks = {api::OpenAsk{.bead = "cw-3"}};
  using P = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(m.waiting_on_you(), (P{{"cw-1", "on the board"}, {"cw-3", "asked"}}));
  m.who.clear();
  EXPECT_EQ(m.waiting_on_you(), (P{{"cw-3", "asked"}}));
}

TEST(Timetable, WorkingSplitOrdersByCountThenName) {
  auto worked = [](const char* id, const char* kind, const char* group) {
    api::FlowBead b = bead(id);
    b.working = true;
    b.kind = kind;
    b.group = group;
    return b;
  };
  api::FlowStage build = stage("build", {worked("a", "review", "crew"), worked("b", "review", "crew"),
                                         worked("c", "review", "crew"), worked("d", "Zed", "night"),
                                         worked("e", "Zed", ""), worked("f", "Zed", ""), worked("g", "", "night")});
  build.group = "crew";
  build.limit = 4;
  build.taken = 3;
  api::FlowStage later = stage("later", {worked("h", "code", "ghost"), worked("i", "code", ""),
                                         worked("j", "code", ""), worked("k", "code", ""), worked("l", "code", ""),
                                         worked("m", "", "")});
  later.group = "crew";  // a later stage of the same group does not decide its seats
  later.limit = 9;
  Model m;
  m.flows = board_test::one_flow({build, later});
  const WorkingSplit split = m.working_split();
  using K = std::vector<std::pair<std::string, std::uint64_t>>;
  EXPECT_EQ(split.kinds, (K{{"code", 5}, {"Zed", 3}, {"review", 3}}));
  ASSERT_EQ(split.groups.size(), 3u);
  EXPECT_EQ(split.groups[0], (WorkingGroup{4, 3, "crew"}));
  EXPECT_EQ(split.groups[1], (WorkingGroup{std::nullopt, std::nullopt, "night"}));
  EXPECT_EQ(split.groups[2], (WorkingGroup{std::nullopt, std::nullopt, "ghost"}));
  EXPECT_EQ(m.working_count(), 13u);
}

TEST(Timetable, FlowBeadsAndCountsWalkDepotsThenNoLine) {
  api::Flows f = board_test::one_flow({stage("todo", {bead("a")}), stage("doing", {bead("b")})});
  f.depots[0].elsewhere = {bead("c")};
  f.depots.push_back(api::FlowDepot{.name = "second", .elsewhere = {bead("d")}});
  f.unassigned = {bead("a"), bead("e")};
  f.unassigned[1].tone = "red";
  f.depots[0].elsewhere[0].tone = "Red";
  Model m;
  m.flows = f;
  std::vector<std::string> ids;
  for (const auto* b : m.flow_beads()) ids.push_back(b->bead);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c", "d", "a", "e"}));
  EXPECT_EQ(m.held_count(), 1u);
  ASSERT_TRUE(m.flow_bead("a"));
  EXPECT_EQ(m.flow_bead("a")->depot->name, "line");
  ASSERT_TRUE(m.flow_bead("e"));
  EXPECT_EQ(m.flow_bead("e")->depot, nullptr);
  EXPECT_FALSE(m.flow_bead("z"));
}

TEST(Timetable, ArrivalDetailTakesItsPlaceFromTheBoardThenTheFlows) {
  Model m;
  m.flows = board_test::one_flow({stage("doing", {bead("cw-2", "t", "soon")})});
  m.flows.unassigned = {bead("cw-3")};
  m.arrivals = {api::Arrival{.bead = "cw-1", .line = "", .expected = "10:00", .remark = "late"}};
  api::Bead b{.id = "cw-1", .title = "one", .body = "a\u2028b", .stage = "doing", .labels = {"x"}};
  for (std::uint64_t seq : {7, 3, 3, 9}) {
    b.notes.push_back(api::BeadNote{.seq = seq, .author = "n" + std::to_string(b.notes.size())});
  }
  b.asks = {api::BeadAsk{.ask = 1, .state = "open"}, api::BeadAsk{.ask = 2, .state = "answered"},
            api::BeadAsk{.ask = 3, .state = "open"}};
  m.beads["cw-1"] = b;
  EXPECT_FALSE(m.arrival_detail("cw-2"));  // not read yet

  auto d = m.arrival_detail("cw-1");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->line, "no line");
  EXPECT_EQ(d->expected, "10:00");
  EXPECT_EQ(d->body, "ab");
  std::vector<std::string> authors;
  for (const auto& n : d->notes) authors.push_back(n.author);
  EXPECT_EQ(authors, (std::vector<std::string>{"n1", "n2", "n0", "n3"}));
  EXPECT_EQ(d->open_asks, 2u);

  for (const char* id : {"cw-2", "cw-3", "cw-4"}) m.beads[id] = api::Bead{.id = id};
  EXPECT_EQ(m.arrival_detail("cw-2")->line, "line");
  EXPECT_EQ(m.arrival_detail("cw-2")->remark, "soon");
  EXPECT_EQ(m.arrival_detail("cw-3")->line, "no line");
  EXPECT_EQ(m.arrival_detail("cw-4")->line, "");
}

TEST(Timetable, RouteOnlyForABeadAtAStage) {
  Model m;
  m.flows = board_test::one_flow({stage("todo", {}), stage("doing", {bead("b")}), stage("done", {})});
  m.flows.depots[0].elsewhere = {bead("e")};
  m.flows.unassigned = {bead("u")};
  m.arrivals = {api::Arrival{.bead = "board"}};
  EXPECT_EQ(m.route_for("b"), (Route{{"todo", "doing", "done"}, 1}));
  for (const char* id : {"e", "u", "board", "nowhere"}) EXPECT_FALSE(m.route_for(id)) << id;
}

TEST(Timetable, SessionScreenOnlyForTheYardsOperatorAndANamedSession) {
  struct Case {
    const char* worker;
    const char* operator_;
    bool refused;
    std::optional<std::string> session;
  };
  const Case cases[] = {
      {"drovr able", "ann", false, "able"},
      {"drovrable", "ann", false, "drovrable"},
      {"drovr ", "ann", false, std::nullopt},
      {"", "ann", false, std::nullopt},
      {"drovr able", "bob", false, std::nullopt},
      {"drovr able", "", false, std::nullopt},
      {"drovr able", "ann", true, std::nullopt},
  };
  for (const Case& c : cases) {
    api::FlowBead b = bead("b");
    b.worker = c.worker;
    Model m;
    m.who = "ann";
    m.operator_ = c.operator_;
    m.screens_off = c.refused;
    m.flows = board_test::one_flow({stage("doing", {b})});
    EXPECT_EQ(m.screen_for_bead("b"), c.session) << c.worker << " / " << c.operator_;
    EXPECT_EQ(m.screen_for_bead("other"), std::nullopt);
  }
}

TEST(LookUps, RecordWhatTheYardSaidOfEachName) {
  auto refused = [](const char* code) {
    Failure f;
    f.kind = Failure::Case::Refused;
    f.code = code;
    return std::variant<std::string, Failure>(f);
  };
  Model m;
  m.looking = {"a", "b", "c", "d", "e", "f", "g", "h"};
  m.looked["c"] = true;
  m.beads_looked({"a", "b", "c", "d", "e", "f", "g"},
                 {{"a", std::string("a")},
                  {"b", std::string("b@far")},
                  {"c", refused("not-found")},
                  {"d", refused("no_answer")},
                  {"e", refused("away")},
                  {"f", refused("busy")},
                  {"g", std::variant<std::string, Failure>(Failure{})}});
  EXPECT_TRUE(m.looked.at("a"));
  EXPECT_FALSE(m.looked.at("b"));
  EXPECT_FALSE(m.looked.at("c"));  // a later answer replaces an earlier one
  for (const char* n : {"d", "e", "f", "g"}) EXPECT_FALSE(m.looked.count(n)) << n;
  // Every asked name stops being looked up, also those a batch cut short never asked.
  EXPECT_EQ(m.looking, (std::unordered_set<std::string>{"h"}));

  m.looking = {"x", "y", "z"};
  m.beads_looked({"x", "y", "z"}, {{"x", std::string("x")}, {"y", std::variant<std::string, Failure>(Failure{})}});
  EXPECT_TRUE(m.looking.empty());
  EXPECT_FALSE(m.looked.count("z"));
}

}  // namespace

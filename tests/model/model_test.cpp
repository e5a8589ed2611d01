#include "model/model.h"

#include <gtest/gtest.h>

#include "model/yard.h"

namespace model {
namespace {

using namespace model::testing;
using S = Selected;

TEST(Building, UsersIncludeWhoOnce) {
  struct Case {
    std::string who;
    std::vector<std::string> users;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"", {"bo", "cy"}, {"bo", "cy"}},
      {"ann", {"bo", "ann"}, {"bo", "ann"}},
      {"ann", {"bo"}, {"bo", "ann"}},
  };
  for (const auto& c : cases) {
    Yard y;
    y.who(c.who);
    for (const auto& u : c.users) y.user(u);
    EXPECT_EQ(y.model().users, c.want) << c.who;
  }
}

TEST(Building, WaitingHoldsUnreadLettersAboveTheAcknowledged) {
  auto m = Yard()
               .acked(10)
               .letter(letter(9, "bo", "ann"))
               .letter(letter(10, "bo", "ann"))
               .letter(letter(11, "bo", "ann", true))
               .letter(letter(12, "cy", "ann"))
               .letter(letter(12, "dee", "ann"))  // a later letter of one number replaces
               .model();
  ASSERT_EQ(m.waiting.size(), 1u);
  EXPECT_EQ(m.waiting.at(12), (Waiting{"dee", false}));
  EXPECT_EQ(m.acked_through, 10u);
  EXPECT_EQ(m.ack_asked, 10u);
}

TEST(Building, ANewModelStartsInChatWithNoChipAndNothingSelected) {
  auto m = Yard().model(true, true);
  EXPECT_EQ(m.mode, Mode::Chat);
  EXPECT_EQ(m.decided_chip, std::nullopt);
  EXPECT_FALSE(m.selected);
  EXPECT_TRUE(m.show_decided);
  EXPECT_TRUE(m.show_quiet);
  EXPECT_FALSE(m.aside);
  EXPECT_EQ(m.reads, Reads{});
  auto aside = Model::new_aside(Yard().s);
  EXPECT_TRUE(aside.aside);
  EXPECT_FALSE(aside.show_decided);
  EXPECT_FALSE(aside.selected);
}

TEST(Building, TheTelemetryErrorIsKeptAsItsNotice) {
  Yard y;
  y.s.telemetry_error = "the telemetry switch could not be read: x";
  y.s.arrivals_error = "the arrivals could not be read: y";
  auto m = y.model();
  EXPECT_EQ(m.telemetry_notice, "the telemetry switch could not be read: x");
  EXPECT_EQ(m.notice, "");
}

TEST(People, PartiesAndTrustedComeFromThePeers) {
  auto y = Yard().peer("far", {"zed"}, {{"z", "ann"}, {"q", "bo"}}).peer("near", {}, {{"z", "cy"}}, false);
  y.s.peers[0].said->roster.push_back(api::RosterEntry{"bot", "agent", "builds", false});
  y.s.peers.push_back(api::Peer{"silent", {}, {}, {}, std::nullopt});
  auto m = y.model();
  ASSERT_EQ(m.parties.size(), 2u);
  EXPECT_EQ(m.parties[0], (Party{"zed", "far", "", true, true, true}));
  EXPECT_EQ(m.parties[1], (Party{"bot", "far", "builds", false, true, false}));
  EXPECT_EQ(m.trusted, (std::map<std::string, std::string>{
                           {"q@far", "bo"}, {"z@far", "ann"}, {"z@near", "cy"}}));
}

TEST(People, OwnLetters) {
  auto m = Yard().user("bo").peer("far", {}, {{"a", "ann"}}).model();
  struct Case {
    std::string writer;
    std::optional<Selected> selection;
    bool own;
  };
  const Case cases[] = {
      {"ann", std::nullopt, true},
      {"a@far", std::nullopt, true},
      {"bo", std::nullopt, false},
      {"a@far", S::Conversation{"bo"}, true},
      {"a@far", S::Conversation{"ann"}, false},  // notes to self count only the name itself
      {"ann", S::Conversation{"ann"}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(m.own(c.writer, c.selection), c.own) << c.writer;
}

TEST(People, SourcesOfAConversationAndOfTheYard) {
  auto m = Yard().crew("cat").user("bo").peer("far", {"zed"}, {{"b", "bo"}, {"a", "bo"}, {"x", "nobody"}}).model();
  EXPECT_EQ(m.sources(S::Conversation{"bo"}), (std::vector<std::string>{"bo", "a@far", "b@far"}));
  EXPECT_EQ(m.sources(S::Conversation{"cat"}), (std::vector<std::string>{"cat"}));
  m.waiting[5] = {"stranger", false};
  m.waiting[6] = {"cat", false};
  m.mail["old@else"] = {};
  m.mail["stranger"] = {};
  m.mail["yard"] = {};
  EXPECT_EQ(m.sources(S::Yard{}), (std::vector<std::string>{"yard", "old@else", "stranger"}));
  EXPECT_TRUE(m.sources(S::Arrivals{}).empty());
  EXPECT_TRUE(m.sources(std::nullopt).empty());
  // A crew member called "yard" has the row, so the yard's row does not draw on it.
  auto named = Yard().crew("yard").model();
  EXPECT_TRUE(named.sources(S::Yard{}).empty());
}

TEST(People, HorizonIsTheHighestFirstLetterOfSourcesWithOlderMail) {
  auto m = Yard().user("bo").peer("far", {}, {{"b", "bo"}}).model();
  m.mail["bo"] = {letter(40, "bo", "ann"), letter(50, "bo", "ann")};
  m.mail["b@far"] = {letter(10, "b@far", "ann")};
  m.older = {"bo", "b@far"};
  EXPECT_EQ(m.horizon(S::Conversation{"bo"}), 40u);
  m.older = {"b@far"};
  EXPECT_EQ(m.horizon(S::Conversation{"bo"}), 10u);
  m.older.clear();
  EXPECT_EQ(m.horizon(S::Conversation{"bo"}), 0u);
}

TEST(People, TopOfTheConversation) {
  auto m = Yard().user("bo").peer("far", {}, {{"b", "bo"}}).model();
  EXPECT_EQ(m.top(), 0);  // no conversation
  m.selected = S::Conversation{"bo"};
  EXPECT_EQ(m.top(), 0);
  m.read_in = {"bo"};
  EXPECT_EQ(m.top(), 0);
  m.read_in = {"bo", "b@far"};
  EXPECT_EQ(m.top(), 2);
  m.older = {"b@far"};
  EXPECT_EQ(m.top(), 1);
}

TEST(People, TheRowAPartyIsListedUnder) {
  auto m = Yard().crew("cat").user("bo").peer("far", {"zed"}, {{"c", "cat"}, {"n", "nobody"}, {"zed", "ghost"}}).model();
  struct Case {
    std::string name;
    std::optional<std::string> row;
  };
  const Case cases[] = {
      {"c@far", "cat"},       // an alias of a crew member
      {"n@far", std::nullopt},  // an alias of no one known, and no party of that name
      {"zed@far", "zed@far"},   // a party, whose alias points nowhere known
      {"cat", "cat"},
      {"bo", "bo"},
      {"ann", "ann"},
      {"stranger", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(m.row_of(c.name), c.row) << c.name;
  EXPECT_EQ(m.folded("c@far"), "cat");
  EXPECT_EQ(m.folded("zed@far"), std::nullopt);
}

TEST(Rows, CrewWordsAndTones) {
  struct Case {
    api::CrewMember c;
    std::string word;
    Tone tone;
  };
  const Case cases[] = {
      {member("a", "running", "idle", true), "not logged in", Tone::Blocked},
      {member("a", "running", "idle"), "idle", Tone::Idle},
      {member("a", "running", "working"), "working", Tone::Working},
      {member("a", "running", "blocked"), "blocked", Tone::Blocked},
      {member("a", "running", ""), "running", Tone::Working},
      {member("a", "running", "Idle"), "running", Tone::Working},
      {member("a", "failed", "idle"), "failed to start", Tone::FailedToStart},
      {member("a", "stopped", "idle"), "not running", Tone::NotRunning},
      {member("a", "", "working"), "not running", Tone::NotRunning},
  };
  for (const auto& c : cases) {
    Yard y;
    y.s.crew.push_back(c.c);
    auto rows = y.model().crew_rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].word, c.word) << c.c.state << "/" << c.c.status;
    EXPECT_EQ(rows[0].tone, c.tone) << c.c.state << "/" << c.c.status;
  }
}

TEST(Rows, TheChatListIsCrewThenLinkedThenPeople) {
  auto y = Yard().crew("cat").crew("bo").user("bo").user("dee").peer("far", {"zed", "cat"}, {{"cat", "cat"}});
  y.s.peers[0].said->roster[0].role = "ops\x1b lead";
  auto m = y.model();
  m.selected = S::Conversation{"dee"};
  m.waiting[3] = {"dee", false};
  m.waiting[4] = {"dee", true};
  m.waiting[5] = {"zed@far", false};
  auto rows = m.rows();
  std::vector<std::string> names;
  for (const auto& r : rows) names.push_back(r.name);
  // A crew member named like a user is listed once, as crew; the alias folding into the
  // crew member gets no row of its own.
  EXPECT_EQ(names, (std::vector<std::string>{"cat", "bo", "zed@far", "dee", "ann"}));
  EXPECT_EQ(rows[2].word, "person: ops lead");
  EXPECT_EQ(rows[2].unread, 1u);
  EXPECT_EQ(rows[3].word, "person");
  EXPECT_EQ(rows[3].unread, 1u);
  EXPECT_TRUE(rows[3].selected);
  EXPECT_EQ(rows[4].word, "you, notes to self");
  EXPECT_EQ(rows[4].tone, std::nullopt);
}

TEST(Rows, TheYardRowCountsWritersWithoutARowAndUnreadNotices) {
  auto m = Yard().user("bo").model();
  m.waiting[1] = {"bo", false};        // has a row: counted there
  m.waiting[2] = {"stranger", false};  // no row: counted here
  m.waiting[3] = {"stranger", true};   // seen
  api::Notification n1, n2;
  n1.seq = 1;
  n2.seq = 2;
  n2.read = true;
  m.notifications = {n1, n2};
  auto r = m.yard_row();
  EXPECT_EQ(r.name, "yard");
  EXPECT_EQ(r.word, "notifications");
  EXPECT_EQ(r.unread, 2u);
  EXPECT_FALSE(r.selected);
}

TEST(Rows, TimetableRows) {
  auto m = Yard().line("main", 2).line("quiet", 0).unassigned("cab-9").model();
  auto lines = m.line_rows();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].word, "2 in transit");
  EXPECT_EQ(lines[1].word, "nothing in transit");
  EXPECT_EQ(m.quiet_rows().size(), 1u);
  EXPECT_EQ(m.quiet_rows()[0].name, "quiet");
  EXPECT_EQ(m.active_line_rows()[0].name, "main");
  EXPECT_EQ(m.arrivals_row().word, "2 in transit");
  ASSERT_TRUE(m.no_line_row());
  EXPECT_EQ(m.no_line_row()->name, "No line");
  EXPECT_EQ(m.no_line_row()->word, "1 in transit");
  EXPECT_FALSE(Yard().model().no_line_row());
  EXPECT_EQ(Yard().model().arrivals_row().word, "none in transit");
}

TEST(Rows, ABeadScreenMarksTheTimetableRowItCameFrom) {
  auto m = Yard().line("main", 2).unassigned("cab-9").model();
  m.selected = S::Bead{"cab-1"};
  struct Case {
    std::optional<Selected> from;
    bool line, no_line, arrivals;
  };
  const Case cases[] = {
      {S::Line{"main"}, true, false, false},
      {S::Line{"gone"}, false, false, true},  // a line that no longer exists
      {S::NoLine{}, false, true, false},
      {S::Arrivals{}, false, false, true},
      {std::nullopt, false, false, true},
  };
  for (const auto& c : cases) {
    m.timetable_row = c.from;
    EXPECT_EQ(m.line_rows()[0].selected, c.line);
    EXPECT_EQ(m.no_line_row()->selected, c.no_line);
    EXPECT_EQ(m.arrivals_row().selected, c.arrivals);
  }
}

TEST(Reads, ACrewStatusFromANewerEventOutlivesACrewRead) {
  auto m = Yard().crew("cat", "running", "idle").crew("dog", "running", "idle").model();
  m.crew[0].status = "working";
  m.status_seqs["cat"] = 20;
  m.crew[1].status = "working";
  m.status_seqs["dog"] = 10;
  m.listed(15, {member("cat", "running", "idle"), member("dog", "running", "idle")});
  EXPECT_EQ(m.crew[0].status, "working");
  EXPECT_EQ(m.crew[1].status, "idle");
}

TEST(Reads, FailedBoardAndFlowsReads) {
  Failure gone;
  gone.kind = Failure::Case::Refused;
  gone.message = "no such method: Arrivals";
  gone.sentence = gone.message;
  Failure down;
  down.kind = Failure::Case::Down;
  down.sentence = "the yard does not answer (x)";

  auto m = Yard().line("main", 1).model();
  m.arrivals.push_back(api::Arrival{"cab-1"});
  m.arrivals_failed(down);
  EXPECT_EQ(m.notice, "the arrivals could not be read: the yard does not answer (x)");
  EXPECT_EQ(m.arrivals.size(), 1u);
  m.arrivals_failed(gone);
  EXPECT_TRUE(m.no_arrivals);
  EXPECT_TRUE(m.arrivals.empty());
  m.on_arrivals(api::Arrivals{{api::Arrival{"cab-2"}}});
  EXPECT_FALSE(m.no_arrivals);

  m.mode = Mode::Timetable;
  m.selected = S::Line{"main"};
  m.flows_failed(down);
  EXPECT_EQ(m.notice, "the flows could not be read: the yard does not answer (x)");
  EXPECT_EQ(m.flows.depots.size(), 1u);
  m.flows_failed(gone);
  EXPECT_TRUE(m.no_flows);
  EXPECT_EQ(m.flows, api::Flows{});
  EXPECT_EQ(m.selected, Selected(S::Arrivals{}));  // the line left, so the selection moved
}

TEST(Reads, FailureOfTheClientsError) {
  auto f = failure_of(api::refused("error", "no such method: Flows"));
  EXPECT_EQ(f.kind, Failure::Case::Refused);
  EXPECT_EQ(f.code, "error");
  EXPECT_TRUE(unknown_call(f));
  EXPECT_EQ(f.sentence, "no such method: Flows");
  auto slow = failure_of(api::Error(api::Error::Slow{false, true}));
  EXPECT_EQ(slow.kind, Failure::Case::Slow);
  EXPECT_TRUE(slow.sent);
  EXPECT_EQ(outcome_of(slow), Outcome::Open);
  EXPECT_EQ(failure_of(api::Error(api::Error::Quiet{})).kind, Failure::Case::Quiet);
}

TEST(Opening, SeeingMarksTheShownLettersOfReadSources) {
  auto m = Yard().user("bo").model();
  m.waiting[5] = {"bo", false};
  m.waiting[6] = {"stranger", false};
  m.waiting[2] = {"bo", false};
  m.mail["bo"] = {letter(4, "bo", "ann")};
  m.older = {"bo"};
  m.selected = S::Conversation{"bo"};
  m.see();
  EXPECT_FALSE(m.waiting[5].seen);  // its source has not been read in
  m.read_in = {"bo", "stranger"};
  m.see();
  EXPECT_TRUE(m.waiting[5].seen);
  EXPECT_FALSE(m.waiting[2].seen);  // below the horizon
  EXPECT_FALSE(m.waiting[6].seen);  // shown under the yard's row
  m.selected = S::Yard{};
  m.opened();
  EXPECT_TRUE(m.waiting[6].seen);
  EXPECT_EQ(m.last_conversation, std::nullopt);
  m.selected = S::Conversation{"bo"};
  m.opened();
  EXPECT_EQ(m.last_conversation, "bo");
  m.selected = S::Line{"x"};
  m.opened();
  EXPECT_EQ(m.timetable_row, Selected(S::Line{"x"}));
}

TEST(Beads, KnownBeadsComeFromEveryList) {
  auto y = Yard().ask("a-1", 1).decided(decided_ask("d-1", 1, "answered")).line("main", 1, {"s-1"}).unassigned("u-1");
  y.s.arrivals.push_back(api::Arrival{"r-1"});
  y.s.flows.depots[0].elsewhere.push_back(flow_bead("e-1"));
  auto m = y.model();
  m.beads["b-1"] = bead("b-1");
  m.looked["l-1"] = true;
  m.looked["l-2"] = false;
  EXPECT_EQ(m.known_beads(), (std::unordered_set<std::string>{"a-1", "d-1", "s-1", "u-1", "r-1",
                                                              "e-1", "b-1", "l-1"}));
}

TEST(Beads, ResolvingANameMetInAText) {
  struct Case {
    std::unordered_set<std::string> known;
    std::string name;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {{"cab-1"}, "cab-1", "cab-1"},
      {{"cab-1@far"}, "cab-1", "cab-1@far"},
      {{"cab-1@far", "cab-1@near"}, "cab-1", std::nullopt},
      {{"cab-1", "cab-1@far"}, "cab-1", "cab-1"},
      {{"cab-1@"}, "cab-1", std::nullopt},  // nothing after the "@"
      {{"cab-1@far"}, "cab-1@near", std::nullopt},
      {{"cab-12@far"}, "cab-1", std::nullopt},
      {{}, "cab-1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(model::KnownBeads(c.known).resolve(c.name), c.want) << c.name;
  EXPECT_TRUE(foreign_bead("a-1@far"));
  EXPECT_FALSE(foreign_bead("a-1"));
}

TEST(Beads, ReadingABeadForTheBeadScreen) {
  auto m = Yard().model();
  EXPECT_EQ(m.read_bead("cab-1"), (Effects{Effect::Bead{"cab-1"}}));
  m.beads["cab-2"] = bead("cab-2");
  EXPECT_TRUE(m.read_bead("cab-2").empty());
  EXPECT_EQ(m.bead_shown, "cab-2");
}

TEST(Beads, TimetableNews) {
  auto m = Yard().model();
  m.timetable_seeded({"a-1"}, 5);
  EXPECT_EQ(m.unseen_beads, (std::unordered_set<std::string>{"a-1"}));
  EXPECT_EQ(m.timetable_stamp, 0u);
  m.timetable_stamp = 7;
  m.timetable_seeded({"b-1"}, 7);  // not above the stamp: nothing
  EXPECT_EQ(m.unseen_beads.size(), 1u);
  m.mode = Mode::Timetable;
  m.timetable_seeded({"c-1"}, 9);  // seen at once
  EXPECT_EQ(m.timetable_stamp, 9u);
  EXPECT_EQ(m.unseen_beads.size(), 1u);
  m.aside = true;
  m.timetable_seeded({"d-1"}, 10);
  EXPECT_TRUE(m.unseen_beads.contains("d-1"));
  EXPECT_EQ(m.timetable_stamp, 9u);
}

TEST(Beads, NamedBeadsOfBlocks) {
  auto blocks = markdown::blocks("see cab-1 and ask 2 on cab-2\n\n- cab-3 again cab-1\n```\ncab-4\n```");
  EXPECT_EQ(named_beads(blocks), (std::vector<std::string>{"cab-1", "cab-3", "cab-1", "cab-4"}));
}

TEST(People, TheRunOfAnAsk) {
  auto open = open_ask("a-1", 1);
  open.run = api::Run{};
  open.run->command = "shuntr x";
  auto done = decided_ask("a-1", 2, "answered");
  done.run = api::Run{};
  done.run->command = "shuntr y";
  auto m = Yard().ask(open).decided(done).model();
  ASSERT_TRUE(m.run("a-1", 1));
  EXPECT_EQ(m.run("a-1", 1)->command, "shuntr x");
  EXPECT_EQ(m.run("a-1", 2)->command, "shuntr y");
  EXPECT_EQ(m.run("a-1", 3), nullptr);
}

}  // namespace
}  // namespace model

// Reads of a kind are not piled up: one on its way at a time per yard (per bead, per
// party), one wanted meanwhile made once more when it ends, a yard's reads on their way
// held to a few with the rest taking turns, a notice of a failed read gone once the read
// succeeds.
#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "window/support.h"

namespace window::test {
namespace {

using E = model::Effect;

class Reading : public Harness {
 protected:
  void SetUp() override {
    serve_ann(*yard);
    feed = yard->next_stream();
    open(yard->server().socket_path());
    ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
    driver->run_until_parked();
  }
  std::size_t asked(const std::string& kind) { return yard->bodies(kind).size(); }

  std::shared_ptr<support::Feed> feed;
};

struct MergeCase {
  const char* name;
  const char* kind;
  const char* answer;
  model::Effects effects;
  // The calls the yard sees in all.
  std::size_t all;
};

TEST_F(Reading, EqualReadsOnTheirWayAreMadeOnceMoreWhenTheyEnd) {
  const std::vector<MergeCase> cases = {
      {"flows", "Flows", R"({"travelling":1})", {E::Flows{}, E::Flows{}, E::Flows{}}, 2},
      {"arrivals", "Arrivals", R"({"rows":[]})", {E::Arrivals{}, E::Arrivals{}}, 2},
      {"one alone", "Crew", "[]", {E::Crew{}}, 1},
      {"per bead", "Bead", R"({"id":"cw-1","title":"t"})",
       {E::Bead{"cw-1"}, E::Bead{"cw-1"}, E::Bead{"cw-2"}, E::Bead{"cw-1"}}, 3},
      {"per party", "Conversation", "[]",
       {E::Conversation{4, "cy"}, E::Conversation{9, "cy"}, E::Conversation{0, "bo"}}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    yard->result(c.kind, c.answer);
    const std::size_t before = asked(c.kind);
    // All in one turn: the first of each kind is on its way before the others are wanted.
    act([&](Cabwright& w, Cabwright::Cx& cx) { w.run_in(w.shown_yard().key, c.effects, cx); });
    EXPECT_EQ(asked(c.kind), before + c.all);
    EXPECT_EQ(st().reading.on_way(), 0u);
  }
}

TEST_F(Reading, AConversationMadeOnceMoreAsksFromTheEarliestLetterWanted) {
  const std::size_t before = asked("Conversation");
  // All in one turn: the first is on its way before the others are wanted.
  act([](Cabwright& w, Cabwright::Cx& cx) {
    w.run_in(w.shown_yard().key,
             {E::Conversation{7, "cy"}, E::Conversation{9, "cy"}, E::Conversation{3, "cy"}, E::Conversation{8, "cy"}},
             cx);
  });
  auto bodies = yard->bodies("Conversation");
  ASSERT_EQ(bodies.size(), before + 2) << ::testing::PrintToString(bodies);
  EXPECT_NE(bodies.back().find("\"after\":3"), std::string::npos) << bodies.back();
}

TEST_F(Reading, UnderAStreamOfEventsOneReadIsOnItsWayAtATimeAndTheLastShowsTheNewest) {
  struct Calls {
    std::mutex m;
    int on_way = 0, most = 0;
    std::string answer = R"({"travelling":1})";
  };
  auto calls = std::make_shared<Calls>();
  yard->handle("Flows", [calls](const support::Request&, support::Peer& peer) {
    std::string answer;
    {
      std::lock_guard lock(calls->m);
      calls->most = std::max(calls->most, ++calls->on_way);
      answer = calls->answer;
    }
    // A while on its way, so that a second read sent beside it would be counted; it is gone
    // before its answer is written, since the next may come as soon as the window has it.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    {
      std::lock_guard lock(calls->m);
      --calls->on_way;
    }
    peer.write(support::envelope("{\"result\":" + answer + "}"));
  });
  auto bead_event = [](int seq) {
    return "{\"seq\":" + std::to_string(seq) +
           R"(,"kind":"bead_updated","actor":"cy","at":"2026-12-27T10:00:00Z","bead":"cw-1","data":{}})";
  };
  for (int seq = 6; seq < 40; ++seq) feed->push(bead_event(seq));
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model->head >= 39; }));
  {
    std::lock_guard lock(calls->m);
    calls->answer = R"({"travelling":7})";
  }
  feed->push(bead_event(40));
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model->head >= 40; }));
  driver->run_until_parked();
  EXPECT_EQ(calls->most, 1);
  EXPECT_EQ(st().shown_yard().model->flows.travelling, 7u) << "a read starts after the last event that wanted it";
  EXPECT_EQ(st().reading.on_way(), 0u);
}

struct Wanted {
  std::uint64_t yard;
  model::Effect effect;
};

struct TurnCase {
  const char* name;
  std::size_t per_yard;
  std::vector<Wanted> wanted;
  // Every read started, in order, when each ends in the order it started.
  std::vector<Wanted> started;
};

std::string shown(const Wanted& w) { return std::to_string(w.yard) + ":" + model::describe(w.effect); }

TEST(ReadingTurns, AYardHasAFewReadsOnTheirWayAndTheRestTakeTurns) {
  const std::vector<TurnCase> cases = {
      {"within the limit all start", 2, {{1, E::Bead{"a"}}, {1, E::Bead{"b"}}}, {{1, E::Bead{"a"}}, {1, E::Bead{"b"}}}},
      {"beyond it the first wanted is the first started",
       2,
       {{1, E::Bead{"a"}}, {1, E::Bead{"b"}}, {1, E::Bead{"c"}}, {1, E::Flows{}}},
       {{1, E::Bead{"a"}}, {1, E::Bead{"b"}}, {1, E::Bead{"c"}}, {1, E::Flows{}}}},
      {"one wanted again goes behind those waiting",
       1,
       {{1, E::Bead{"a"}}, {1, E::Bead{"b"}}, {1, E::Bead{"a"}}},
       {{1, E::Bead{"a"}}, {1, E::Bead{"b"}}, {1, E::Bead{"a"}}}},
      {"one waiting wanted again is asked once",
       1,
       {{1, E::Bead{"a"}}, {1, E::Bead{"b"}}, {1, E::Bead{"b"}}, {1, E::Bead{"b"}}},
       {{1, E::Bead{"a"}}, {1, E::Bead{"b"}}}},
      {"a waiting conversation asks from the earliest letter",
       1,
       {{1, E::Arrivals{}}, {1, E::Conversation{9, "cy"}}, {1, E::Conversation{3, "cy"}}},
       {{1, E::Arrivals{}}, {1, E::Conversation{3, "cy"}}}},
      {"yards do not share their limits",
       1,
       {{1, E::Bead{"a"}}, {2, E::Bead{"a"}}, {1, E::Bead{"b"}}, {2, E::Crew{}}},
       {{1, E::Bead{"a"}}, {2, E::Bead{"a"}}, {1, E::Bead{"b"}}, {2, E::Crew{}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    state::Reading reading(c.per_yard);
    std::vector<std::string> started;
    std::deque<state::Reading::Key> on_way;
    std::map<std::uint64_t, std::size_t> of_yard;
    std::size_t most = 0;
    auto begin = [&](const Wanted& w) {
      auto key = *state::Reading::key_of(w.yard, w.effect);
      if (!reading.start(key, w.effect)) return false;
      started.push_back(shown(w));
      on_way.push_back(key);
      most = std::max(most, ++of_yard[w.yard]);
      return true;
    };
    for (const auto& w : c.wanted) begin(w);
    while (!on_way.empty()) {
      auto key = on_way.front();
      on_way.pop_front();
      --of_yard[key.yard];
      if (auto next = reading.ended(key)) {
        EXPECT_TRUE(begin({key.yard, *next})) << "the read whose turn it is starts";
      }
    }
    std::vector<std::string> expected;
    for (const auto& w : c.started) expected.push_back(shown(w));
    EXPECT_EQ(started, expected);
    EXPECT_LE(most, c.per_yard);
    EXPECT_EQ(reading.on_way(), 0u);
    EXPECT_EQ(reading.waiting(), 0u);
  }
}

TEST(ReadingTurns, AYardForgottenLeavesNoReadWaitingNorAnyInTheWayOfItsKey) {
  state::Reading reading(1);
  const auto a = *state::Reading::key_of(1, E::Bead{"a"});
  const auto b = *state::Reading::key_of(1, E::Bead{"b"});
  ASSERT_TRUE(reading.start(a, E::Bead{"a"}));
  ASSERT_FALSE(reading.start(b, E::Bead{"b"}));
  reading.forget(1);
  EXPECT_EQ(reading.on_way(), 0u);
  EXPECT_EQ(reading.waiting(), 0u);
  EXPECT_EQ(reading.ended(a), std::nullopt) << "the answer of a read of a yard forgotten starts nothing";
  EXPECT_TRUE(reading.start(b, E::Bead{"b"}));
}

TEST_F(Reading, ManyBeadsWantedAtOnceAreReadAFewAtATimeAndEachOnce) {
  struct Calls {
    std::mutex m;
    int on_way = 0, most = 0;
    std::multiset<std::string> asked;
  };
  auto calls = std::make_shared<Calls>();
  yard->handle("Bead", [calls](const support::Request& r, support::Peer& peer) {
    {
      std::lock_guard lock(calls->m);
      calls->most = std::max(calls->most, ++calls->on_way);
      calls->asked.insert(r.body);
    }
    // A slow yard: the reads sent beside this one are counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    {
      std::lock_guard lock(calls->m);
      --calls->on_way;
    }
    peer.write(support::envelope(R"({"result":{"id":"cw-1","title":"t"}})"));
  });
  model::Effects beads;
  for (int i = 0; i < 30; ++i) beads.push_back(E::Bead{"cw-" + std::to_string(i)});
  act([&](Cabwright& w, Cabwright::Cx& cx) { w.run_in(w.shown_yard().key, beads, cx); });
  ASSERT_TRUE(until([](const Cabwright& c) { return c.reading.on_way() == 0 && c.reading.waiting() == 0; }));
  std::lock_guard lock(calls->m);
  EXPECT_LE(calls->most, static_cast<int>(state::Reading::PER_YARD));
  EXPECT_EQ(calls->asked.size(), 30u);
  EXPECT_EQ(std::set<std::string>(calls->asked.begin(), calls->asked.end()).size(), 30u) << "each bead once";
}

TEST_F(Reading, ANoticeOfAFailedReadGoesWhenTheReadSucceedsAndAnotherStays) {
  struct Case {
    const char* name;
    const char* kind;
    model::Effect effect;
  };
  const std::vector<Case> cases = {
      {"conversation", "Conversation", E::Conversation{0, "cy"}},
      {"bead", "Bead", E::Bead{"cw-1"}},
      {"crew", "Head", E::Crew{}},
      {"arrivals", "Arrivals", E::Arrivals{}},
  };
  yard->result("Bead", R"({"id":"cw-1","title":"t"})");
  yard->result("Arrivals", R"({"rows":[]})");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    yard->refuse(c.kind, "slow", "the yard is slow");
    act([&](Cabwright& w, Cabwright::Cx& cx) { w.run_in(w.shown_yard().key, {c.effect}, cx); });
    ASSERT_NE(st().shown_yard().model->notice, "");
    serve_ann(*yard);
    yard->result("Bead", R"({"id":"cw-1","title":"t"})");
    yard->result("Arrivals", R"({"rows":[]})");
    act([&](Cabwright& w, Cabwright::Cx& cx) { w.run_in(w.shown_yard().key, {c.effect}, cx); });
    EXPECT_EQ(st().shown_yard().model->notice, "");
  }
  // A read that succeeds leaves the notice of another one.
  act([](Cabwright& w, Cabwright::Cx&) { w.shown_yard().model->notice = "your mail could not be marked read: gone"; });
  act([](Cabwright& w, Cabwright::Cx& cx) { w.run_in(w.shown_yard().key, {E::Conversation{0, "cy"}}, cx); });
  EXPECT_EQ(st().shown_yard().model->notice, "your mail could not be marked read: gone");
}

}  // namespace
}  // namespace window::test

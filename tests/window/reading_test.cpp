// Reads of a kind are not piled up: one on its way at a time per yard (per bead, per
// party), one wanted meanwhile made once more when it ends, a notice of a failed read gone
// once the read succeeds.
#include <algorithm>
#include <chrono>
#include <mutex>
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
    ASSERT_TRUE(until([](const Cabwright& c) { return c.model.has_value(); }));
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
    act([&](Cabwright& w, Cabwright::Cx& cx) { w.run_in(w.key, c.effects, cx); });
    EXPECT_EQ(asked(c.kind), before + c.all);
    EXPECT_EQ(st().reading.on_way(), 0u);
  }
}

TEST_F(Reading, AConversationMadeOnceMoreAsksFromTheEarliestLetterWanted) {
  const std::size_t before = asked("Conversation");
  // All in one turn: the first is on its way before the others are wanted.
  act([](Cabwright& w, Cabwright::Cx& cx) {
    w.run_in(w.key, {E::Conversation{7, "cy"}, E::Conversation{9, "cy"}, E::Conversation{3, "cy"},
                     E::Conversation{8, "cy"}},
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
  ASSERT_TRUE(until([](const Cabwright& c) { return c.model->head >= 39; }));
  {
    std::lock_guard lock(calls->m);
    calls->answer = R"({"travelling":7})";
  }
  feed->push(bead_event(40));
  ASSERT_TRUE(until([](const Cabwright& c) { return c.model->head >= 40; }));
  driver->run_until_parked();
  EXPECT_EQ(calls->most, 1);
  EXPECT_EQ(st().model->flows.travelling, 7u) << "a read starts after the last event that wanted it";
  EXPECT_EQ(st().reading.on_way(), 0u);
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
    act([&](Cabwright& w, Cabwright::Cx& cx) { w.run_in(w.key, {c.effect}, cx); });
    ASSERT_NE(st().model->notice, "");
    serve_ann(*yard);
    yard->result("Bead", R"({"id":"cw-1","title":"t"})");
    yard->result("Arrivals", R"({"rows":[]})");
    act([&](Cabwright& w, Cabwright::Cx& cx) { w.run_in(w.key, {c.effect}, cx); });
    EXPECT_EQ(st().model->notice, "");
  }
  // A read that succeeds leaves the notice of another one.
  act([](Cabwright& w, Cabwright::Cx&) { w.model->notice = "your mail could not be marked read: gone"; });
  act([](Cabwright& w, Cabwright::Cx& cx) { w.run_in(w.key, {E::Conversation{0, "cy"}}, cx); });
  EXPECT_EQ(st().model->notice, "your mail could not be marked read: gone");
}

}  // namespace
}  // namespace window::test

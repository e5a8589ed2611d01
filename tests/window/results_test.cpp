// Each effect's call and what its answer, or its failure, does to the yard that asked.
#include "window/support.h"

namespace window::test {
namespace {

using E = model::Effect;

struct ResultCase {
  const char* name;
  std::function<void(support::FakeYard&)> answer;
  model::Effect effect;
  std::function<bool(const model::Model&)> done;
};

class Results : public Harness {
 protected:
  void SetUp() override {
    serve_ann(*yard);
    yard->next_stream();
    open(yard->server().socket_path());
    ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
    driver->run_until_parked();
  }
  bool ran(const model::Effect& e, const std::function<bool(const model::Model&)>& done) {
    act([&](Cabwright& c, Cabwright::Cx& cx) { c.run_in(c.shown_yard().key, {e}, cx); });
    return until([&](const Cabwright& c) { return done(*c.shown_yard().model); });
  }
};

TEST_F(Results, EachKindLandsOnTheModelBothWays) {
  auto refuse = [](const char* kind, const char* message) {
    return [=](support::FakeYard& y) { y.refuse(kind, "bad", message); };
  };
  const std::vector<ResultCase> cases = {
      {"crew", [](auto& y) { y.result("Crew", R"([{"name":"dee","state":"running","status":"idle"}])"); }, E::Crew{},
       [](const model::Model& m) { return !m.crew.empty() && m.crew[0].name == "dee"; }},
      {"crew failed", [](auto& y) { y.refuse("Head", "bad", "no head\\u0007 here"); }, E::Crew{},
       [](const model::Model& m) { return m.notice == "the crew could not be read: no head here"; }},
      {"linked yards failed", refuse("Peers", "gone"), E::Peers{},
       [](const model::Model& m) { return m.notice == "the linked yards could not be read: gone"; }},
      {"users failed", refuse("Users", "gone"), E::Users{},
       [](const model::Model& m) { return m.notice == "the users could not be read: gone"; }},
      {"notices failed", refuse("UserNotifications", "gone"), E::Notifications{},
       [](const model::Model& m) { return m.notice == "the notices could not be read: gone"; }},
      {"decisions failed", refuse("UserAsks", "gone"), E::Asks{},
       [](const model::Model& m) { return m.notice == "the decisions could not be read: gone"; }},
      {"arrivals failed", refuse("Arrivals", "gone"), E::Arrivals{},
       [](const model::Model& m) {
         return m.reads.failed_stamps.count(model::Read::Arrivals) && m.notice == "the arrivals could not be read: gone";
       }},
      {"arrivals not offered", refuse("Arrivals", "no such method: Arrivals"), E::Arrivals{},
       [](const model::Model& m) { return m.no_arrivals && m.notice.empty(); }},
      {"mail marked read failed", refuse("AckUserInbox", "gone"), E::AckInbox{7},
       [](const model::Model& m) {
         return m.notice == "your mail could not be marked read: gone" && m.ack_asked == m.acked_through;
       }},
      {"notices marked read failed", refuse("AckUserNotifications", "gone"), E::AckNotifications{7},
       [](const model::Model& m) { return m.notice == "your notices could not be marked read: gone"; }},
      {"older page failed", refuse("Conversation", "gone"), E::ConversationPage{0, "cy"},
       [](const model::Model& m) {
         return m.notice == "the conversation with cy could not be read: gone" && !m.paging.count("cy");
       }},
      {"conversation failed", refuse("Conversation", "gone"), E::Conversation{0, "bo"},
       [](const model::Model& m) { return m.notice == "the conversation with bo could not be read: gone"; }},
      {"bead", [](auto& y) { y.result("Bead", R"({"id":"cw-9","title":"a bead"})"); }, E::Bead{"cw-9"},
       [](const model::Model& m) { return m.beads.count("cw-9") > 0; }},
      {"bead failed", refuse("Bead", "gone"), E::Bead{"cw-8"},
       [](const model::Model& m) { return m.notice == "the bead cw-8 could not be read: gone"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    serve_ann(*yard);
    c.answer(*yard);
    act([](Cabwright& w, Cabwright::Cx&) { w.shown_yard().model->notice.clear(); });
    EXPECT_TRUE(ran(c.effect, c.done));
  }
}

TEST_F(Results, NoticesMarkedReadAreReadUpToTheMark) {
  act([](Cabwright& w, Cabwright::Cx&) {
    api::Notification a, b;
    a.seq = 3;
    b.seq = 9;
    w.shown_yard().model->notifications = {a, b};
  });
  yard->result("AckUserNotifications", "null");
  EXPECT_TRUE(ran(E::AckNotifications{5}, [](const model::Model& m) { return m.notifications[0].read; }));
  EXPECT_FALSE(st().shown_yard().model->notifications[1].read);
}

TEST_F(Results, ABatchOfLookUpsGoesOnAfterARefusalAndStopsWhenTheYardDoesNotAnswer) {
  yard->handle("Bead", [](const support::Request& r, support::Peer& peer) {
    if (r.body.find("refused") != std::string::npos) {
      peer.write(support::envelope(R"({"error":{"code":"not-found","message":"no such bead"}})"));
    } else {
      peer.write(support::envelope(R"({"result":{"id":"cw-2","title":"t"}})"));
    }
  });
  EXPECT_TRUE(ran(E::Beads{{"refused", "cw-2"}}, [](const model::Model& m) { return m.looked.size() >= 2; }));
  EXPECT_EQ(yard->bodies("Bead").size(), 2u);
}

TEST_F(Results, AFailedReadIsReadAgainAfterTheBaseAndOnlyOnce) {
  yard->refuse("Arrivals", "bad", "gone");
  const std::size_t before = yard->bodies("Arrivals").size();
  auto asked = [&](std::size_t n) { return yard->bodies("Arrivals").size() == before + n; };
  ASSERT_TRUE(ran(E::Arrivals{}, [](const model::Model& m) {
    return m.reads.failed_stamps.count(model::Read::Arrivals) > 0;
  }));
  // A second failure of the same kind while the re-read waits starts no second one.
  ASSERT_TRUE(ran(E::Arrivals{}, [&](const model::Model&) { return asked(2); }));
  driver->advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(until([&](const Cabwright&) { return asked(3); }));
  driver->run_until_parked();
  EXPECT_TRUE(asked(3));
  // It failed again: one more re-read follows, after the base once more.
  driver->advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(until([&](const Cabwright&) { return asked(4); }));
}

TEST_F(Results, ARequestOfTheShownYardIsDroppedOnceItWasLeft) {
  bool got = false;
  act([&](Cabwright& w, Cabwright::Cx& cx) {
    w.ask(cx, [](const api::Client& c, const std::string&) { return c.head(); },
          [&](Cabwright&, auto, Cabwright::Cx&) { got = true; });
    w.leave_yard("elsewhere", true, cx);
  });
  driver->run_until_parked();
  EXPECT_FALSE(got);
  EXPECT_EQ(st().shown_yard().key, 0u) << "the left yard's results find it by its own key";
}

}  // namespace
}  // namespace window::test

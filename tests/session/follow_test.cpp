// The follow loop against the fake yard, by socket and by address, with limits of a few
// milliseconds and a send that records what reaches the window.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/client.h"
#include "api_client/helpers.h"
#include "session/follow.h"
#include "support/fake_server.h"
#include "support/fake_yard.h"

namespace {

using namespace std::chrono_literals;
using session::FollowControl;
using session::FollowTimes;
using session::Update;
using support::FakeYard;
using cabtest::fast;

FollowTimes quick() {
  FollowTimes t;
  t.base = 1ms;
  t.ceiling = 16ms;
  t.stream = 2000ms;
  t.again = 1ms;
  return t;
}

std::string event(std::uint64_t seq) {
  return "{\"seq\":" + std::to_string(seq) + ",\"kind\":\"note\",\"actor\":\"ann\",\"bead\":\"b-1\"}";
}

// A yard of one user, "ann", with nothing in it.
void serve_ann(FakeYard& yard, std::uint64_t head = 5) {
  yard.result("Head", std::to_string(head));
  yard.result("Crew", "[]");
  yard.result("Users", R"([{"name":"ann","cursor":2}])");
  yard.result("Peers", "[]");
  yard.result("GetUser", R"({"name":"ann","cursor":2})");
  yard.result("UserInbox", R"({"mail":[],"unread":0})");
  yard.result("UserNotifications", R"({"notifications":[]})");
  yard.result("UserAsks", R"({"open":[],"decided":[]})");
}

// What reached the window, as short words: "snapshot 5", "event 7", "trouble busy", ...
class Window {
 public:
  session::Send send() {
    return [this](Update u) {
      std::lock_guard lock(m_);
      words_.push_back(word(u));
      changed_.notify_all();
      return words_.size() < accept_;
    };
  }
  // Waits until `n` updates came; the words so far.
  std::vector<std::string> wait(std::size_t n, std::chrono::milliseconds limit = 5000ms) {
    std::unique_lock lock(m_);
    changed_.wait_for(lock, limit, [&] { return words_.size() >= n; });
    return words_;
  }
  std::vector<std::string> words() {
    std::lock_guard lock(m_);
    return words_;
  }
  // The send answers false from the n-th update on.
  void accept(std::size_t n) { accept_ = n; }

 private:
  static std::string word(const Update& u) {
    if (const auto* s = std::get_if<Update::Snapshot>(&u.value)) return "snapshot " + std::to_string(s->state->head);
    if (const auto* e = std::get_if<Update::Event>(&u.value)) return "event " + std::to_string(e->event.seq);
    if (const auto* t = std::get_if<Update::Trouble>(&u.value)) return "trouble " + t->word;
    if (std::holds_alternative<Update::NotLetIn>(u.value)) return "not let in";
    if (std::holds_alternative<Update::SignedOut>(u.value)) return "signed out";
    return "gone";
  }
  std::mutex m_;
  std::condition_variable changed_;
  std::vector<std::string> words_;
  std::size_t accept_ = SIZE_MAX;
};

// The loop on its own thread; stopped and joined at the end of the test.
class Running {
 public:
  Running(api::Client client, Window& window, FollowTimes times = quick(), bool member = false)
      : client_(std::move(client)), times_(times) {
    thread_ = std::thread([this, &window, member] {
      session::follow_with_control(client_, "ann", times_, control_, member, window.send());
      ended_ = true;
    });
  }
  ~Running() { stop(); }
  void stop() {
    control_.stop();
    if (thread_.joinable()) thread_.join();
  }
  // Joins a loop that ends on its own.
  bool ends() {
    thread_.join();
    return ended_;
  }
  const FollowControl& control() { return control_; }

 private:
  api::Client client_;
  FollowTimes times_;
  FollowControl control_;
  std::atomic<bool> ended_{false};
  std::thread thread_;
};

// How many event streams were opened after `after`.
std::size_t streams_after(FakeYard& yard, std::uint64_t after) {
  std::size_t n = 0;
  for (const auto& r : yard.requests()) {
    if (r.target == "/events?after=" + std::to_string(after)) ++n;
  }
  return n;
}

std::string targets(FakeYard& yard) {
  std::string out;
  for (const auto& r : yard.requests()) out += r.target + " ";
  return out;
}

bool wait_streams(FakeYard& yard, std::uint64_t after, std::size_t n) {
  for (int i = 0; i < 5000; ++i) {
    if (streams_after(yard, after) >= n) return true;
    yard.server().wait_requests(yard.server().count() + 1, 1ms);
  }
  return false;
}

TEST(Pause, DoublesFromTheBaseUpToTheCeiling) {
  struct Case {
    std::uint32_t failures;
    std::chrono::seconds pause;
  };
  const Case cases[] = {{1, 3s}, {2, 6s}, {3, 12s}, {4, 24s}, {5, 48s}, {6, 60s}, {7, 60s}, {31, 60s},
                        {UINT32_MAX, 60s}};
  for (const auto& c : cases) {
    EXPECT_EQ(session::pause(3s, 60s, c.failures), c.pause) << c.failures;
  }
  EXPECT_EQ(session::pause(std::chrono::nanoseconds::max() / 2, std::chrono::nanoseconds::max(), 40),
            std::chrono::nanoseconds::max());
}

struct Follow : testing::Test {
  std::unique_ptr<FakeYard> yard = FakeYard::socket();
  Window window;
  api::Client client() { return api::Client(api::Way::socket(yard->server().socket_path()), fast()); }
};

TEST_F(Follow, AnEqualReadIsNotSentAndAMovedHeadIs) {
  serve_ann(*yard);
  auto feed = yard->next_stream();
  Running loop(client(), window);
  ASSERT_EQ(window.wait(1), std::vector<std::string>{"snapshot 5"});
  ASSERT_TRUE(wait_streams(*yard, 5, 1));
  // A line that is no event drops the stream: a full read follows, equal to the last.
  auto second = yard->next_stream();
  feed->push("not an event");
  ASSERT_TRUE(wait_streams(*yard, 5, 2)) << targets(*yard);
  EXPECT_EQ(window.words(), std::vector<std::string>{"snapshot 5"});
  yard->result("Head", "6");
  yard->next_stream();
  second->push("still not an event");
  EXPECT_EQ(window.wait(2), (std::vector<std::string>{"snapshot 5", "snapshot 6"}));
}

TEST_F(Follow, EventsAreSentAndTheStreamReopensAfterTheLastOne) {
  serve_ann(*yard);
  auto feed = yard->next_stream();
  Running loop(client(), window);
  ASSERT_EQ(window.wait(1).size(), 1u);
  yard->result("Head", "8");
  feed->push(event(7));
  feed->push(event(8));
  feed->cut();
  EXPECT_EQ(window.wait(3), (std::vector<std::string>{"snapshot 5", "event 7", "event 8"}));
  EXPECT_TRUE(wait_streams(*yard, 8, 1));
  EXPECT_EQ(window.words().size(), 3u) << "no full read between the streams";
}

TEST_F(Follow, AStreamThatBroughtNothingReopensAfterTheBase) {
  serve_ann(*yard);
  yard->next_stream()->cut();
  Running loop(client(), window);
  EXPECT_TRUE(wait_streams(*yard, 5, 2));
  EXPECT_EQ(window.words(), std::vector<std::string>{"snapshot 5"});
}

TEST_F(Follow, AHeadBelowWhatWasSeenGivesAFullReadThatIsSentEvenWhenEqual) {
  serve_ann(*yard);
  auto feed = yard->next_stream();
  Running loop(client(), window);
  ASSERT_EQ(window.wait(1).size(), 1u);
  feed->push(event(7));
  feed->cut();
  // The head stays at 5: the yard was reset below what the stream delivered.
  EXPECT_EQ(window.wait(3), (std::vector<std::string>{"snapshot 5", "event 7", "snapshot 5"}));
}

TEST_F(Follow, TwoSilencesWithTheHeadPastWhatWasSeenGiveTheStreamUp) {
  serve_ann(*yard);
  yard->next_stream();
  FollowTimes times = quick();
  times.stream = 20ms;
  times.base = 60s;  // only the short pause may follow a stream given up as lagging
  Running loop(client(), window, times);
  ASSERT_EQ(window.wait(1).size(), 1u);
  yard->result("Head", "9");
  EXPECT_TRUE(wait_streams(*yard, 5, 2));
  EXPECT_EQ(window.words(), std::vector<std::string>{"snapshot 5"});
}

TEST_F(Follow, TheInboxIsReadOnceMoreForAllItsUnreadLetters) {
  serve_ann(*yard);
  yard->result("UserInbox",
               R"({"mail":[{"seq":3,"from":"cy","to":"ann","text":"a","read":false},)"
               R"({"seq":4,"from":"cy","to":"ann","text":"b","read":true}],"unread":5})");
  auto state = session::load(client(), "ann");
  ASSERT_TRUE(state.ok());
  EXPECT_EQ(yard->bodies("UserInbox"),
            (std::vector<std::string>{R"({"name":"ann","limit":1})", R"({"name":"ann","limit":5})"}));
  ASSERT_EQ(state->letters.size(), 1u);
  EXPECT_EQ(state->letters[0].seq, 3u);
  EXPECT_EQ(state->acked, 2u);
  EXPECT_TRUE(state->local);
}

// Which of the operator's reads a full read makes, by who the operator is and the route.
TEST(Load, TheOperatorsReadsFollowTheOperatorAndTheRoute) {
  struct Case {
    const char* name;
    const char* op;  // the operator the yard's settings name
    bool address;
    bool hosted;
    std::vector<std::string> made;  // of TelemetryShow, SourceGrants, Teammates, DevicePairState
    bool no_telemetry;
    bool grants_unread;
  };
  const std::vector<Case> cases = {
      {"local operator", "ann", false, false, {"TelemetryShow", "SourceGrants", "Teammates", "DevicePairState"}, true,
       false},
      {"another operator", "bo", false, false, {}, false, false},
      {"no settings", "", false, false, {}, false, false},
      {"remote operator", "ann", true, false, {"TelemetryShow", "SourceGrants", "Teammates"}, true, false},
      {"hosted operator", "ann", true, true, {"Teammates"}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto yard = c.address ? FakeYard::tcp() : FakeYard::socket();
    serve_ann(*yard);
    if (*c.op) yard->result("Settings", std::string(R"({"operator":")") + c.op + "\"}");
    yard->route("/me", support::answer(support::http(200, R"({"user":"ann","said_by":"x","yard":"y"})")));
    api::Way way = c.address ? api::Way::remote(*api::Address::parse_as(yard->address(), api::AddressRole::Yard),
                                                "token", c.hosted ? std::optional<std::string>("s") : std::nullopt, "")
                             : api::Way::socket(yard->server().socket_path());
    auto state = session::load(api::Client(way, fast()), "ann");
    ASSERT_TRUE(state.ok()) << state.error().to_string();
    std::vector<std::string> made;
    for (const char* kind : {"TelemetryShow", "SourceGrants", "Teammates", "DevicePairState"}) {
      if (!yard->bodies(kind).empty()) made.push_back(kind);
    }
    EXPECT_EQ(made, c.made);
    // The fake yard does not know those calls: each is noted as not offered, not failed.
    EXPECT_EQ(state->no_telemetry, c.no_telemetry);
    EXPECT_EQ(state->grants_unread, c.grants_unread);
    EXPECT_FALSE(state->telemetry_error || state->grants_error || state->teammates_error || state->pairing_error);
    EXPECT_EQ(state->me.has_value(), c.address);
    EXPECT_TRUE(state->no_arrivals && state->no_flows);
  }
}

TEST_F(Follow, AFailedPartReadIsNotedWithTheYardsWordsMadePlain) {
  serve_ann(*yard);
  yard->refuse("Arrivals", "busy", "the board\\u0007 is busy");
  auto state = session::load(client(), "ann");
  ASSERT_TRUE(state.ok());
  EXPECT_FALSE(state->no_arrivals);
  EXPECT_EQ(state->arrivals_error, "the arrivals could not be read: the board is busy");
}

// Each failed full read sends its trouble and its status word; the loop goes on.
TEST(Troubles, EachFailedReadSendsItsWord) {
  struct Case {
    const char* code;
    const char* word;
  };
  for (const auto& c : {Case{"away", "slow to answer"}, Case{"no_answer", "slow to answer"}, Case{"busy", "busy"},
                        Case{"other", "cannot be read"}}) {
    auto yard = FakeYard::socket();
    serve_ann(*yard);
    yard->refuse("Crew", c.code, "no\\u001b crew");
    Window window;
    Running loop(api::Client(api::Way::socket(yard->server().socket_path()), fast()), window);
    auto words = window.wait(3);
    ASSERT_GE(words.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(words[i], std::string("trouble ") + c.word) << c.code;
  }
}

TEST(Troubles, NothingAtTheSocketIsNothingAnswersAndASuccessFollows) {
  support::TempDir dir;
  const std::string path = dir.file("yard.sock");
  Window window;
  Running loop(api::Client(api::Way::socket(path), fast()), window);
  ASSERT_EQ(window.wait(2)[1], "trouble nothing answers");
  auto yard = FakeYard::socket(path);
  serve_ann(*yard);
  yard->next_stream();
  for (int i = 0; i < 2000 && window.words().back() != "snapshot 5"; ++i) window.wait(window.words().size() + 1, 10ms);
  EXPECT_EQ(window.words().back(), "snapshot 5");
}

TEST(Troubles, AnAddressThatDoesNotAnswerIsNoAnswer) {
  auto yard = FakeYard::tcp();
  const std::string address = yard->address();
  yard.reset();
  Window window;
  Running loop(api::Client(api::Way::remote(*api::Address::parse_as(address, api::AddressRole::Yard), "t",
                                            std::nullopt, ""),
                           fast()),
               window);
  ASSERT_EQ(window.wait(1)[0], "trouble nothing answers");
}

// The updates after which the loop ends by itself.
TEST(Troubles, TheEndingTroublesAreSentOnce) {
  struct Case {
    const char* name;
    std::function<void(FakeYard&)> refuse;
    bool member;
    std::vector<std::string> sent;
  };
  const std::vector<Case> cases = {
      {"not let in",
       [](FakeYard& y) { y.handle("Head", support::answer(support::http(401, "", "WWW-Authenticate: Bearer\r\n"))); },
       false,
       {"not let in"}},
      {"signed out",
       [](FakeYard& y) { y.handle("Head", support::answer(support::http(401, "", "X-Edge-Refusal: session\r\n"))); },
       false,
       {"signed out"}},
      {"member's yard gone",
       [](FakeYard& y) { y.refuse("Head", "no_yard", "the account holds no yard of that name"); },
       true,
       {"gone"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto yard = FakeYard::socket();
    serve_ann(*yard);
    c.refuse(*yard);
    Window window;
    Running loop(api::Client(api::Way::socket(yard->server().socket_path()), fast()), window, quick(), c.member);
    EXPECT_TRUE(loop.ends());
    EXPECT_EQ(window.words(), c.sent);
  }
}

TEST(Troubles, TheSameRefusalForANonMemberIsAnOrdinaryTrouble) {
  auto yard = FakeYard::socket();
  serve_ann(*yard);
  yard->refuse("Head", "no_yard", "the account holds no yard of that name");
  Window window;
  Running loop(api::Client(api::Way::socket(yard->server().socket_path()), fast()), window);
  EXPECT_EQ(window.wait(1)[0], "trouble cannot be read");
}

TEST(Troubles, AYardThatKnowsNoOperatorHasNoUserHere) {
  auto yard = FakeYard::socket();
  serve_ann(*yard);
  yard->refuse("GetUser", "not-found", "no such user");
  yard->result("Settings", R"({"operator":""})");
  Window window;
  Running loop(api::Client(api::Way::socket(yard->server().socket_path()), fast()), window);
  EXPECT_EQ(window.wait(1)[0], "trouble no user here");
}

// Stops end the loop at once wherever it waits.
TEST_F(Follow, AStopInTheStreamEndsTheLoopAtOnce) {
  serve_ann(*yard);
  yard->next_stream();
  FollowTimes times = quick();
  times.stream = 60000ms;
  Running loop(client(), window, times);
  ASSERT_TRUE(wait_streams(*yard, 5, 1));
  loop.stop();
  EXPECT_EQ(window.words(), std::vector<std::string>{"snapshot 5"});
}

TEST_F(Follow, AStopInAPauseEndsTheLoopAtOnce) {
  yard->refuse("Head", "busy", "busy");
  FollowTimes times = quick();
  times.base = 60s;
  times.ceiling = 60s;
  Running loop(client(), window, times);
  ASSERT_EQ(window.wait(1).size(), 1u);
  loop.stop();
  EXPECT_EQ(window.words().size(), 1u);
}

TEST_F(Follow, AStopBeforeTheStreamIsRegisteredShutsItAtRegistration) {
  FollowControl control;
  control.stop();
  yard->next_stream();
  auto events = client().events(0, api::Millis(60000));
  ASSERT_TRUE(events.ok());
  control.stream_started(events->stopper());
  // The shut socket ends the read at once, with no event.
  auto item = events->next();
  EXPECT_TRUE(!item || !*item);
}

TEST_F(Follow, AWindowThatIsGoneEndsTheLoop) {
  serve_ann(*yard);
  auto feed = yard->next_stream();
  window.accept(2);
  Running loop(client(), window);
  ASSERT_EQ(window.wait(1).size(), 1u);
  feed->push(event(6));
  EXPECT_TRUE(loop.ends());
  EXPECT_EQ(window.words(), (std::vector<std::string>{"snapshot 5", "event 6"}));
}

}  // namespace

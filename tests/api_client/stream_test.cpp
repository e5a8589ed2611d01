// The event stream and the follow control: quiet, slow, cut and stopped streams, and stops
// from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "helpers.h"
#include "session/follow_control.h"

namespace {

using namespace cabtest;
using namespace std::chrono_literals;
using support::FakeYard;
using support::Peer;
using support::Request;

std::string event(std::uint64_t seq, const std::string& kind = "note", const std::string& bead = "b-1") {
  return "{\"seq\":" + std::to_string(seq) + ",\"kind\":\"" + kind + "\",\"actor\":\"ann\",\"bead\":\"" + bead + "\"}";
}

// The next step as a short text: "event 7", "end", or the error's sentence.
std::string step(api::Events& events) {
  auto s = events.next();
  if (!s) return "end";
  if (!*s) return s->error().to_string();
  return "event " + std::to_string((*s)->seq);
}

struct Streams : testing::Test {
  std::unique_ptr<FakeYard> yard = FakeYard::socket();
  std::shared_ptr<support::Feed> feed = yard->next_stream();
  api::Client client = on_socket(yard->server().socket_path());
};

TEST_F(Streams, OpensAfterASequenceNumberAndSkipsBlankLines) {
  feed->raw("\n  \r\n");
  feed->push(event(8));
  auto events = client.events(7, api::Millis(2000));
  ASSERT_TRUE(events.ok()) << events.error().to_string();
  EXPECT_EQ(step(*events), "event 8");
  EXPECT_EQ(yard->requests()[0].raw,
            "GET /events?after=7 HTTP/1.1\r\nHost: yard\r\nX-Shuntr-Client: cabwright/0.9.0\r\n"
            "Accept: application/x-ndjson\r\n\r\n");
  feed->cut();
  EXPECT_EQ(step(*events), "end");
}

TEST_F(Streams, ALineThatIsNoEventIsReportedAndTheNextOneRead) {
  feed->push("not json");
  feed->push(R"({"kind":"x"})");
  feed->push(R"({"seq":1,"seq":2})");
  feed->push(event(3));
  feed->cut();
  auto events = client.events(0, api::Millis(2000));
  ASSERT_TRUE(events.ok());
  EXPECT_EQ(step(*events), "the yard answered what cabwright cannot read: an event: expected value at line 1 column 2");
  EXPECT_EQ(step(*events), "the yard answered what cabwright cannot read: an event: missing field `seq` at line 1 column 12");
  EXPECT_EQ(step(*events), "the yard answered what cabwright cannot read: an event: duplicate field `seq` at line 1 column 14");
  EXPECT_EQ(step(*events), "event 3");
  EXPECT_EQ(step(*events), "end");
}

TEST_F(Streams, SilenceIsQuietAndHalfALineIsSlowUntilTheRestComes) {
  auto events = client.events(0, api::Millis(40));
  ASSERT_TRUE(events.ok());
  EXPECT_EQ(step(*events), "the yard's stream said nothing for a while");
  std::string line = event(5);
  feed->raw(line.substr(0, 10));
  EXPECT_EQ(step(*events), "the yard is slow to answer; trying again");
  feed->raw(line.substr(10) + "\n");
  EXPECT_EQ(step(*events), "event 5");
}

TEST_F(Streams, AStreamFramedUntilCloseEndsWithTheConnection) {
  auto other = FakeYard::socket();
  auto plain = std::make_shared<support::Feed>();
  other->server().push(support::stream_from(plain, false));
  plain->push(event(1));
  plain->raw(event(2));  // the last line without its line feed
  plain->cut();
  auto events = on_socket(other->server().socket_path()).events(0, api::Millis(2000));
  ASSERT_TRUE(events.ok());
  EXPECT_EQ(step(*events), "event 1");
  EXPECT_EQ(step(*events), "event 2");
  EXPECT_EQ(step(*events), "end");
}

TEST_F(Streams, ALinePastTheCapIsReportedOnceAndTheStreamGoesOn) {
  feed->push(event(1));
  feed->raw("{\"seq\":2,\"kind\":\"" + std::string(5000, 'k'));
  feed->raw(std::string(5000, 'k') + "\"}\n");
  feed->push(event(3));
  feed->cut();
  auto opened = client.send("GET", "/events?after=0", "", "", api::Millis(2000), true);
  ASSERT_TRUE(opened.ok());
  api::Events events(std::move(opened->body), api::EventStop(), 4096);
  EXPECT_EQ(step(events), "event 1");
  EXPECT_EQ(step(events), "the yard answered what cabwright cannot read: an event: the line is longer than 4096 bytes");
  EXPECT_EQ(step(events), "event 3");
  EXPECT_EQ(step(events), "end");
}

TEST_F(Streams, BytesThatAreNotUtf8AreAnIoError) {
  feed->raw("{\"seq\":1,\"kind\":\"\xff\"}\n");
  feed->push(event(2));
  auto events = client.events(0, api::Millis(2000));
  ASSERT_TRUE(events.ok());
  EXPECT_EQ(step(*events), "the yard does not answer (stream did not contain valid UTF-8)");
  EXPECT_EQ(step(*events), "event 2");
}

TEST_F(Streams, AStopFromAnotherThreadReturnsABlockedReadAtOnce) {
  auto events = client.events(0, api::Millis(60000));
  ASSERT_TRUE(events.ok());
  api::EventStop stop = events->stopper();
  auto began = std::chrono::steady_clock::now();
  std::thread stopper([stop] {
    std::this_thread::sleep_for(20ms);  // let the reader block first
    stop.stop();
  });
  std::string s = step(*events);
  stopper.join();
  EXPECT_LT(std::chrono::steady_clock::now() - began, 10s);
  EXPECT_TRUE(s == "end" || s.rfind("the yard does not answer", 0) == 0) << s;
  stop.stop();  // once more, after the end: harmless
}

TEST(Stream, AnOpeningThatIsNot200IsUnreadable) {
  auto yard = FakeYard::socket();
  yard->route("/events", support::answer(support::http(404, "")));
  LogCapture log;
  auto events = on_socket(yard->server().socket_path()).events(3, api::Millis(2000));
  auto lines = log.lines();
  ASSERT_FALSE(events.ok());
  EXPECT_EQ(events.error().to_string(), "the yard answered what cabwright cannot read: the stream answered status 404");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "call failed: request=none method=GET path=/events?after=3 outcome=unreadable status=404 timeout=2s");
}

TEST(Stream, AHostedYardThatIsNotTheMembersSaysSo) {
  auto yard = FakeYard::tcp();
  yard->route("/events", support::answer(support::http(403, R"({"error":"edge: no such yard for you"})")));
  auto events = at(yard->address(), "dev", std::string("sess")).events(0, api::Millis(2000));
  ASSERT_FALSE(events.ok());
  EXPECT_TRUE(events.error().refused_with("no_yard"));
  EXPECT_EQ(events.error().to_string(), "no such yard for you");
}

TEST(TimetableNews, ReadsOnlyTheRangeAndListsEachBeadOnce) {
  auto yard = FakeYard::socket();
  auto client = on_socket(yard->server().socket_path());
  auto empty = client.timetable_news("ann", 10, 10);
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
  EXPECT_EQ(yard->server().count(), 0u);

  auto feed = yard->next_stream();
  auto made = [](std::uint64_t seq, const char* kind, const char* bead, const char* by) {
    return "{\"seq\":" + std::to_string(seq) + ",\"kind\":\"" + kind + "\",\"bead\":\"" + bead +
           "\",\"data\":{\"originator\":\"" + by + "\"}}";
  };
  feed->push(made(11, "created", "b-1", "ann"));
  feed->push(made(12, "created", "b-2", "bo"));
  feed->push(made(13, "closed", "b-1", "ann"));
  feed->push(made(14, "created", "b-3", "ann"));
  feed->push(made(15, "created", "b-4", "ann"));
  auto news = client.timetable_news("ann", 10, 14);
  ASSERT_TRUE(news.ok()) << news.error().to_string();
  EXPECT_EQ(*news, (std::vector<std::string>{"b-1", "b-3"}));
  EXPECT_EQ(yard->requests().back().target, "/events?after=10");
}

TEST(TimetableNews, AQuietStreamFailsTheWholeCall) {
  auto yard = FakeYard::socket();
  auto feed = yard->next_stream();
  feed->push(R"({"seq":11,"kind":"created","bead":"b-1","data":{"originator":"ann"}})");
  auto news = on_socket(yard->server().socket_path()).timetable_news("ann", 10, 20);
  ASSERT_FALSE(news.ok());
  EXPECT_EQ(news.error().to_string(), "the yard's stream said nothing for a while");
}

TEST(FollowControl, AStopCutsAWaitShort) {
  session::FollowControl control;
  auto waiting = std::async(std::launch::async, [control] { return control.wait(60s); });
  std::this_thread::sleep_for(10ms);
  auto began = std::chrono::steady_clock::now();
  control.stop();
  EXPECT_TRUE(waiting.get());
  EXPECT_LT(std::chrono::steady_clock::now() - began, 10s);
  EXPECT_TRUE(control.stopped());
}

TEST(FollowControl, WaitsTheWholeDurationWithoutAStop) {
  session::FollowControl control;
  EXPECT_FALSE(control.wait(0s));
  auto began = std::chrono::steady_clock::now();
  EXPECT_FALSE(control.wait(30ms));
  EXPECT_GE(std::chrono::steady_clock::now() - began, 30ms);
  control.stop();
  control.stop();
  EXPECT_TRUE(control.wait(60s));  // at once after a stop
}

TEST(FollowControl, AStopShutsTheRunningStreamSoTheReaderReturns) {
  auto yard = FakeYard::socket();
  yard->next_stream();
  auto events = on_socket(yard->server().socket_path()).events(0, api::Millis(60000));
  ASSERT_TRUE(events.ok());
  session::FollowControl control;
  control.stream_started(events->stopper());
  std::thread window([control] {
    std::this_thread::sleep_for(20ms);
    control.stop();
  });
  auto began = std::chrono::steady_clock::now();
  std::string s = step(*events);
  window.join();
  EXPECT_LT(std::chrono::steady_clock::now() - began, 10s);
  EXPECT_TRUE(s == "end" || s.rfind("the yard does not answer", 0) == 0) << s;
  EXPECT_TRUE(control.stopped());
}

TEST(FollowControl, AStreamHandedOverAfterAStopIsShutAtOnce) {
  auto yard = FakeYard::socket();
  yard->next_stream();
  auto events = on_socket(yard->server().socket_path()).events(0, api::Millis(60000));
  ASSERT_TRUE(events.ok());
  session::FollowControl control;
  control.stop();
  control.stream_started(events->stopper());
  std::string s = step(*events);
  EXPECT_TRUE(s == "end" || s.rfind("the yard does not answer", 0) == 0) << s;
}

TEST(FollowControl, AnEndedStreamIsNotShutByALaterStop) {
  auto yard = FakeYard::socket();
  auto feed = yard->next_stream();
  auto events = on_socket(yard->server().socket_path()).events(0, api::Millis(2000));
  ASSERT_TRUE(events.ok());
  session::FollowControl control;
  control.stream_started(events->stopper());
  control.stream_ended();
  control.stop();
  feed->push(event(4));
  EXPECT_EQ(step(*events), "event 4");
}

TEST(FollowControl, ASecondStreamReplacesTheFirstWithoutShuttingIt) {
  auto yard = FakeYard::socket();
  auto first_feed = yard->next_stream();
  auto client = on_socket(yard->server().socket_path());
  auto first = client.events(0, api::Millis(2000));
  auto second_feed = yard->next_stream();
  auto second = client.events(0, api::Millis(60000));
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  session::FollowControl control;
  control.stream_started(first->stopper());
  control.stream_started(second->stopper());
  control.stop();
  first_feed->push(event(1));
  EXPECT_EQ(step(*first), "event 1");
  std::string s = step(*second);
  EXPECT_TRUE(s == "end" || s.rfind("the yard does not answer", 0) == 0) << s;
}

TEST(FollowControl, NeverShutsADescriptorThatWasClosedAndReused) {
  auto yard = FakeYard::socket();
  yard->next_stream();
  auto client = on_socket(yard->server().socket_path());
  session::FollowControl control;
  {
    auto events = client.events(0, api::Millis(2000));
    ASSERT_TRUE(events.ok());
    control.stream_started(events->stopper());
  }  // the stream and its connection are gone; the follow thread has not said so yet
  // A new connection may now get the same descriptor numbers.
  auto other_feed = yard->next_stream();
  auto other = client.events(0, api::Millis(2000));
  ASSERT_TRUE(other.ok());
  control.stop();
  other_feed->push(event(6));
  EXPECT_EQ(step(*other), "event 6");
}

}  // namespace

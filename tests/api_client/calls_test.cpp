// Calls and their envelopes: the bodies sent, byte for byte, and every way an answer is read.
#include <gtest/gtest.h>

#include <functional>

#include "helpers.h"

namespace {

using namespace cabtest;
using support::FakeServer;
using support::FakeYard;
using support::Peer;
using support::Request;

struct BodyCase {
  const char* name;
  const char* kind;
  std::function<void(const api::Client&)> call;
  std::string body;
};

class Bodies : public testing::TestWithParam<BodyCase> {};

TEST_P(Bodies, AreSentWithTheirKeysInOrder) {
  auto yard = FakeYard::socket();
  auto client = on_socket(yard->server().socket_path());
  GetParam().call(client);
  // The first request is the one the call makes (a refused page call may fall back on a second).
  auto bodies = yard->bodies(GetParam().kind);
  ASSERT_FALSE(bodies.empty()) << GetParam().kind;
  EXPECT_EQ(bodies[0], GetParam().body);
}

const std::vector<api::BlobFile> TWO_FILES = {{"aa11", "one.png"}, {"bb22", "two words.txt"}};

INSTANTIATE_TEST_SUITE_P(
    Reads, Bodies,
    testing::Values(
        BodyCase{"head", "Head", [](auto& c) { c.head(); }, "{}"},
        BodyCase{"settings", "Settings", [](auto& c) { c.settings(); }, "{}"},
        BodyCase{"get_user", "GetUser", [](auto& c) { c.get_user("ann \"a\""); }, R"({"name":"ann \"a\""})"},
        BodyCase{"user_asks", "UserAsks", [](auto& c) { c.user_asks(" ann "); }, R"({"name":" ann "})"},
        BodyCase{"bead", "Bead", [](auto& c) { c.bead("b-12"); }, R"({"bead":"b-12"})"},
        BodyCase{"user_inbox", "UserInbox", [](auto& c) { c.user_inbox("ann", 40); }, R"({"name":"ann","limit":40})"},
        BodyCase{"user_notifications", "UserNotifications", [](auto& c) { c.user_notifications("ann", 0); },
                 R"({"name":"ann","limit":0})"},
        BodyCase{"conversation", "Conversation", [](auto& c) { c.conversation("ann", "bo", 0); },
                 R"({"a":"ann","b":"bo","after":0})"},
        BodyCase{"page_without_before", "Conversation", [](auto& c) { c.conversation_page("ann", "bo", 50, 0); },
                 R"({"a":"ann","b":"bo","limit":50})"},
        BodyCase{"page_before", "Conversation", [](auto& c) { c.conversation_page("ann", "bo", 50, 120); },
                 R"({"a":"ann","b":"bo","limit":50,"before":120})"},
        BodyCase{"delivery_files", "DeliveryFiles", [](auto& c) { c.delivery_files(18446744073709551615ull); },
                 R"({"seq":18446744073709551615})"},
        BodyCase{"session_screen", "SessionScreen", [](auto& c) { c.session_screen("crew-1"); },
                 R"({"session":"crew-1"})"},
        BodyCase{"device_pair_state", "DevicePairState", [](auto& c) { c.device_pair_state(); }, "{}"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Acts, Bodies,
    testing::Values(
        BodyCase{"answer_plain", "AnswerAsk", [](auto& c) { c.answer_ask("b-1", 2, 1, "", "me", false); },
                 R"({"bead":"b-1","ask":2,"option":1,"actor":"me"})"},
        BodyCase{"answer_words_weighed", "AnswerAsk", [](auto& c) { c.answer_ask("b-1", 2, 0, "why\n", "me", true); },
                 R"({"bead":"b-1","ask":2,"option":0,"actor":"me","words":"why\n","weighed":true})"},
        BodyCase{"approve_at_the_socket", "ApproveAsk", [](auto& c) { c.approve_ask("b-1", 3, "me", false); },
                 R"(["b-1",3,"me"])"},
        BodyCase{"approve_weighed_at_the_socket", "ApproveAsk", [](auto& c) { c.approve_ask("b-1", 3, "me", true); },
                 R"(["b-1",3,"me",true])"},
        BodyCase{"decline_empty_words", "DeclineAsk", [](auto& c) { c.decline_ask("b-1", 2, "", ""); },
                 R"({"bead":"b-1","ask":2,"words":"","actor":""})"},
        BodyCase{"defer", "DeferAsk", [](auto& c) { c.defer_ask("b-1", 2, "me"); },
                 R"({"bead":"b-1","ask":2,"actor":"me"})"},
        BodyCase{"give_secret_repeated_name", "GiveSecret",
                 [](auto& c) { c.give_secret("b-1", 2, {{"K", "v1"}, {"J", "v2"}, {"K", "v3"}}, "me", true); },
                 R"({"bead":"b-1","ask":2,"values":{"K":"v3","J":"v2"},"actor":"me","weighed":true})"},
        BodyCase{"approve_setup_all", "ApproveSetup",
                 [](auto& c) {
                   c.approve_setup("b-1", 2, 1, api::Values{{"TOKEN", "s"}}, std::string("acc"), "me", true);
                 },
                 R"({"bead":"b-1","ask":2,"option":1,"actor":"me","weighed":true,"values":{"TOKEN":"s"},"account":"acc"})"},
        BodyCase{"approve_setup_empty_values", "ApproveSetup",
                 [](auto& c) { c.approve_setup("b-1", 2, 1, api::Values{}, std::nullopt, "me", false); },
                 R"({"bead":"b-1","ask":2,"option":1,"actor":"me","values":{}})"},
        BodyCase{"approve_setup_no_values", "ApproveSetup",
                 [](auto& c) { c.approve_setup("b-1", 2, 0, std::nullopt, std::nullopt, "me", false); },
                 R"({"bead":"b-1","ask":2,"option":0,"actor":"me"})"},
        BodyCase{"note_without_files", "AddNote", [](auto& c) { c.add_note("b-1", "hi", "me", {}); },
                 R"({"bead":"b-1","text":"hi","actor":"me"})"},
        BodyCase{"note_with_files", "AddNote", [](auto& c) { c.add_note("b-1", "hi", "me", TWO_FILES); },
                 R"({"bead":"b-1","text":"hi","actor":"me","files":[{"hash":"aa11","name":"one.png"},{"hash":"bb22","name":"two words.txt"}]})"},
        BodyCase{"react", "React", [](auto& c) { c.react(9, "\xf0\x9f\x91\x8d", "me"); },
                 "{\"seq\":9,\"emoji\":\"\xf0\x9f\x91\x8d\",\"actor\":\"me\"}"},
        BodyCase{"mail_without_files", "Mail", [](auto& c) { c.mail("bo", "hello", "me", {}); },
                 R"({"to":"bo","text":"hello","actor":"me"})"},
        BodyCase{"mail_with_files", "Mail", [](auto& c) { c.mail("bo", "hello", "me", TWO_FILES); },
                 R"({"to":"bo","text":"hello","actor":"me","files":[{"hash":"aa11","name":"one.png"},{"hash":"bb22","name":"two words.txt"}]})"},
        BodyCase{"mail_peer", "MailPeer", [](auto& c) { c.mail_peer("bo", "north", "hey", "me", {}); },
                 R"({"to":"bo","peer":"north","text":"hey","actor":"me"})"},
        BodyCase{"put_blob_empty", "PutBlob", [](auto& c) { c.put_blob(""); }, R"({"data":""})"},
        BodyCase{"put_blob_bytes", "PutBlob", [](auto& c) { c.put_blob(std::string("\x00\xff\xfe\x01", 4) + "ab"); },
                 R"({"data":"AP/+AWFi"})"},
        BodyCase{"uninvite", "UninviteTeammate", [](auto& c) { c.uninvite_teammate("bo", "me"); },
                 R"({"user":"bo","actor":"me"})"},
        BodyCase{"telemetry_set", "TelemetrySet", [](auto& c) { c.telemetry_set(false, "me"); },
                 R"({"on":false,"actor":"me"})"},
        BodyCase{"ack_inbox", "AckUserInbox", [](auto& c) { c.ack_user_inbox("ann", 77); },
                 R"({"name":"ann","through":77})"},
        BodyCase{"ack_notices", "AckUserNotifications", [](auto& c) { c.ack_user_notifications("ann", 3); },
                 R"({"name":"ann","through":3})"},
        BodyCase{"pair_open", "DevicePairOpen", [](auto& c) { c.device_pair_open("ann", "phone", "me"); },
                 R"({"user":"ann","name":"phone","actor":"me"})"},
        BodyCase{"pair_close", "DevicePairClose", [](auto& c) { c.device_pair_close("me"); }, R"({"actor":"me"})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Approve, AtAnAddressSendsAnObject) {
  auto yard = FakeYard::tcp();
  yard->result("ApproveAsk", R"({"argv":["bead","close"],"result":"ok"})");
  auto client = at(yard->address());
  auto plain = client.approve_ask("b-1", 3, "me", false);
  auto weighed = client.approve_ask("b-1", 3, "me", true);
  ASSERT_TRUE(plain.ok()) << plain.error().to_string();
  EXPECT_EQ(plain->result, "ok");
  auto bodies = yard->bodies("ApproveAsk");
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0], R"({"bead":"b-1","ask":3,"actor":"me"})");
  EXPECT_EQ(bodies[1], R"({"bead":"b-1","ask":3,"actor":"me","weighed":true})");
}

TEST(Call, TheWholeRequestCarriesItsLengthAndClosesTheConnection) {
  auto yard = FakeYard::socket();
  yard->result("GetUser", R"({"name":"ann"})");
  auto user = on_socket(yard->server().socket_path()).get_user("ann");
  ASSERT_TRUE(user.ok());
  EXPECT_EQ(user->name, "ann");
  EXPECT_EQ(yard->requests().at(0).raw,
            "POST /call/GetUser HTTP/1.1\r\nHost: yard\r\nX-Shuntr-Client: cabwright/0.9.0\r\n"
            "Content-Type: application/json\r\nContent-Length: 14\r\nConnection: close\r\n\r\n{\"name\":\"ann\"}");
}

struct EnvelopeCase {
  const char* name;
  std::string answer;  // the raw answer to a Settings call
  std::string sentence;
};

class Envelope : public testing::TestWithParam<EnvelopeCase> {};

TEST_P(Envelope, AnswersThatAreNoSettingsSayWhy) {
  auto server = FakeServer::unix_socket();
  server->push(support::answer(GetParam().answer));
  auto r = on_socket(server->socket_path()).settings();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().to_string(), GetParam().sentence);
}

const std::string CANNOT = "the yard answered what cabwright cannot read: ";

INSTANTIATE_TEST_SUITE_P(
    Cases, Envelope,
    testing::Values(
        EnvelopeCase{"null_result", support::envelope(R"({"result":null})"),
                     CANNOT + "Settings: invalid type: null, expected struct Settings"},
        EnvelopeCase{"no_result", support::envelope(R"({"more":false})"),
                     CANNOT + "Settings: invalid type: null, expected struct Settings"},
        EnvelopeCase{"refusal_with_200", support::envelope(R"({"error":{"code":"x","message":"not today"}})"),
                     "not today"},
        EnvelopeCase{"refusal_with_500", support::envelope(R"({"error":{"code":"x","message":"broken"}})", 500),
                     "broken"},
        EnvelopeCase{"500_without_refusal", support::envelope(R"({"result":{}})", 500), CANNOT + "Settings: status 500"},
        EnvelopeCase{"html", support::http(200, "<html>oops</html>"),
                     CANNOT + "Settings: status 200, and no JSON object (expected value at line 1 column 1)"},
        EnvelopeCase{"repeated_key", support::envelope(R"({"result":{},"result":{}})"),
                     CANNOT + "Settings: status 200, and no JSON object (duplicate field `result` at line 1 column 21)"},
        EnvelopeCase{"more_not_bool", support::envelope(R"({"more":1})"),
                     CANNOT + "Settings: status 200, and no JSON object (invalid type: integer `1`, expected a boolean at line 1 column 9)"},
        EnvelopeCase{"text_after", support::envelope(R"({"result":{}} x)"),
                     CANNOT + "Settings: status 200, and no JSON object (trailing characters at line 1 column 15)"},
        EnvelopeCase{"socket_404_is_an_envelope",
                     support::envelope(R"({"error":{"code":"not-found","message":"no such thing"}})", 404),
                     "no such thing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Envelope, APositionalEnvelopeReads) {
  auto yard = FakeYard::socket();
  yard->envelope("Head", R"([42,false,null])");
  auto head = on_socket(yard->server().socket_path()).head();
  ASSERT_TRUE(head.ok()) << head.error().to_string();
  EXPECT_EQ(*head, 42u);
}

TEST(Envelope, HeadWithoutAResultNamesTheKind) {
  auto yard = FakeYard::socket();
  yard->envelope("Head", "{}");
  auto head = on_socket(yard->server().socket_path()).head();
  ASSERT_FALSE(head.ok());
  EXPECT_EQ(head.error().to_string(), CANNOT + "Head: invalid type: null, expected u64");
}

TEST(Envelope, AnAnswerPastTheCapIsUnreadable) {
  auto yard = FakeYard::socket();
  yard->handle("Crew", [](const Request&, Peer& peer) {
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(api::CALL_CAP + 1) + "\r\n\r\n";
    peer.write(head);
    std::string piece(1 << 20, ' ');
    for (std::size_t sent = 0; sent <= api::CALL_CAP; sent += piece.size()) {
      if (!peer.write(piece.substr(0, std::min(piece.size(), api::CALL_CAP + 1 - sent)))) return;
    }
  });
  api::Timing t = fast();
  t.read = api::Millis(5000);
  auto crew = on_socket(yard->server().socket_path(), t).crew();
  ASSERT_FALSE(crew.ok());
  EXPECT_EQ(crew.error().to_string(), CANNOT + "Crew: the answer is longer than 67108864 bytes");
}

TEST(Lists, NullOrAbsentAreEmptyAndAnObjectIsUnreadable) {
  auto yard = FakeYard::socket();
  auto client = on_socket(yard->server().socket_path());
  yard->result("Crew", "null");
  yard->envelope("Users", "{}");
  yard->result("Teammates", "{}");
  yard->result("Peers", R"([{"name":"north"},["south"]])");
  auto crew = client.crew();
  auto users = client.users();
  auto teammates = client.teammates();
  auto peers = client.peers();
  ASSERT_TRUE(crew.ok());
  EXPECT_TRUE(crew->empty());
  ASSERT_TRUE(users.ok());
  EXPECT_TRUE(users->empty());
  ASSERT_FALSE(teammates.ok());
  EXPECT_EQ(teammates.error().to_string(), CANNOT + "Teammates: invalid type: map, expected a sequence");
  ASSERT_TRUE(peers.ok()) << peers.error().to_string();
  ASSERT_EQ(peers->size(), 2u);
  EXPECT_EQ((*peers)[1].name, "south");
}

TEST(Arrivals, ReadsNullAListOrTheBoard) {
  auto yard = FakeYard::socket();
  auto client = on_socket(yard->server().socket_path());
  const std::string rows = R"([{"bead":"b-1","title":"one"},["b-2","two"]])";
  for (const auto& [result, count] : std::vector<std::pair<std::string, std::size_t>>{
           {"null", 0}, {rows, 2}, {R"({"rows":)" + rows + "}", 2}}) {
    yard->result("Arrivals", result);
    auto board = client.arrivals();
    ASSERT_TRUE(board.ok()) << board.error().to_string();
    ASSERT_EQ(board->rows.size(), count) << result;
    if (count == 2) {
      EXPECT_EQ(board->rows[1].title, "two");
    }
  }
  yard->envelope("Flows", "{}");
  auto flows = client.flows();
  ASSERT_TRUE(flows.ok());
  EXPECT_EQ(flows->travelling, 0u);
  EXPECT_TRUE(flows->depots.empty());
}

TEST(Page, FallsBackOnTheWholeConversationForAnOlderYard) {
  auto yard = FakeYard::socket();
  yard->handle("Conversation", [](const Request& r, Peer& peer) {
    if (r.body.find("limit") != std::string::npos) {
      peer.write(support::envelope(R"({"error":{"code":"error","message":"unknown field limit"}})"));
      return;
    }
    std::string letters = "[";
    for (int seq = 100; seq <= 140; seq += 5) {
      letters += (seq == 100 ? "" : ",") + std::string("{\"seq\":") + std::to_string(seq) + "}";
    }
    peer.write(support::envelope("{\"result\":" + letters + "],\"more\":true}"));
  });
  auto page = on_socket(yard->server().socket_path()).conversation_page("ann", "bo", 2, 120);
  ASSERT_TRUE(page.ok()) << page.error().to_string();
  EXPECT_FALSE(page->more);
  std::vector<std::uint64_t> seqs;
  for (const auto& l : page->letters) seqs.push_back(l.seq);
  EXPECT_EQ(seqs, (std::vector<std::uint64_t>{100, 105, 110, 115}));
  EXPECT_EQ(yard->bodies("Conversation").back(), R"({"a":"ann","b":"bo","after":0})");
}

TEST(Page, KeepsTheYardsMoreFlag) {
  auto yard = FakeYard::socket();
  yard->envelope("Conversation", R"({"result":[{"seq":1}],"more":true})");
  auto page = on_socket(yard->server().socket_path()).conversation_page("ann", "bo", 1, 0);
  ASSERT_TRUE(page.ok());
  EXPECT_TRUE(page->more);
  EXPECT_EQ(page->letters.size(), 1u);
}

TEST(PairState, NotFoundIsNoPairingButOnlyExactly) {
  auto yard = FakeYard::socket();
  auto client = on_socket(yard->server().socket_path());
  yard->refuse("DevicePairState", "not-found", "none open");
  auto none = client.device_pair_state();
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
  for (const char* code : {"Not-Found", "not-found-yet"}) {
    yard->refuse("DevicePairState", code, "odd");
    auto e = client.device_pair_state();
    ASSERT_FALSE(e.ok()) << code;
    EXPECT_EQ(e.error().to_string(), "odd");
  }
  yard->result("DevicePairState", R"({"code":"AB12CD34","qr":null})");
  auto open = client.device_pair_state();
  ASSERT_TRUE(open.ok());
  ASSERT_TRUE(open->has_value());
  EXPECT_EQ((*open)->code, "AB12CD34");
  EXPECT_EQ((*open)->qr, std::nullopt);
  yard->result("DevicePairState", R"({"code":null})");
  auto bad = client.device_pair_state();
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().to_string(), CANNOT + "DevicePairState: invalid type: null, expected a string");
  yard->result("DevicePairOpen", "null");
  auto opened = client.device_pair_open("ann", "phone", "me");
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().to_string(), CANNOT + "DevicePairOpen: invalid type: null, expected struct DevicePairing");
}

TEST(Acts, ASuccessOnlyCallTakesAnyResult) {
  auto yard = FakeYard::socket();
  auto client = on_socket(yard->server().socket_path());
  yard->result("AckUserInbox", R"({"odd":[1,2]})");
  EXPECT_TRUE(client.ack_user_inbox("ann", 1).ok());
  yard->envelope("AckUserInbox", "{}");
  EXPECT_TRUE(client.ack_user_inbox("ann", 1).ok());
  yard->result("DevicePairClose", "17");
  EXPECT_TRUE(client.device_pair_close("me").ok());
}

struct SlowCase {
  const char* kind;
  std::function<bool(const api::Client&)> call;
  std::string sentence;
};

class SlowCall : public testing::TestWithParam<SlowCase> {};

TEST_P(SlowCall, ThatTimesOutAfterSendingIsNeverSentTwice) {
  auto yard = FakeYard::socket();
  yard->handle(GetParam().kind, [](const Request&, Peer& peer) { peer.hold(); });
  LogCapture log;
  auto client = on_socket(yard->server().socket_path());
  bool ok = GetParam().call(client);
  auto lines = log.lines();
  EXPECT_FALSE(ok);
  EXPECT_EQ(yard->server().count(), 1u);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "call failed: request=none method=POST path=/call/" + std::string(GetParam().kind) +
                          " outcome=timeout status=none timeout=0s");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlowCall,
    testing::Values(SlowCase{"Arrivals",
                             [](const api::Client& c) {
                               auto r = c.arrivals();
                               EXPECT_EQ(r.error().to_string(), "the yard is slow to answer; trying again");
                               return r.ok();
                             },
                             ""},
                    SlowCase{"ApproveAsk",
                             [](const api::Client& c) {
                               auto r = c.approve_ask("b-1", 1, "me", false);
                               EXPECT_EQ(r.error().to_string(),
                                         "the yard did not answer in time, and the action may or may not have happened");
                               return r.ok();
                             },
                             ""}),
    [](const auto& info) { return std::string(info.param.kind); });

TEST(Get, ThatTimesOutIsSentOnceMore) {
  auto yard = FakeYard::tcp();
  yard->route("/me", [](const Request&, Peer& peer) { peer.hold(); });
  LogCapture log;
  auto me = at(yard->address()).me();
  auto lines = log.lines();
  ASSERT_FALSE(me.ok());
  EXPECT_EQ(me.error().to_string(), "the yard is slow to answer; trying again");
  EXPECT_EQ(yard->server().count(), 2u);
  EXPECT_EQ(lines.size(), 2u);
}

TEST(Get, ThatTimesOutOnceAndThenAnswersGivesTheAnswer) {
  auto yard = FakeYard::tcp();
  yard->server().push([](const Request&, Peer& peer) { peer.hold(); });
  yard->route("/me", support::answer(support::http(200, R"({"user":"ann","yard":"north"})")));
  auto me = at(yard->address()).me();
  ASSERT_TRUE(me.ok()) << me.error().to_string();
  EXPECT_EQ(me->user, "ann");
  EXPECT_EQ(me->yard, "north");
}

TEST(Replacing, IsWaitedOutUntilTheNewProgramAnswers) {
  auto yard = FakeYard::socket();
  yard->server().script({
      support::answer(support::envelope(R"({"error":{"code":"replacing","message":"replacing the program"}})")),
      [](const Request&, Peer&) {},  // the old program is gone: the connection closes unanswered
      support::answer(support::envelope(R"({"error":{"code":"replacing","message":"replacing the program"}})")),
  });
  yard->result("Head", "9");
  LogCapture log;
  auto head = on_socket(yard->server().socket_path()).head();
  auto lines = log.lines();
  ASSERT_TRUE(head.ok()) << head.error().to_string();
  EXPECT_EQ(*head, 9u);
  EXPECT_EQ(yard->server().count(), 4u);
  EXPECT_EQ(lines.size(), 3u);
}

TEST(Replacing, ThatLastsPastTheWindowGivesTheRefusal) {
  auto yard = FakeYard::socket();
  yard->refuse("Head", "replacing", "the yard is replacing its program");
  api::Timing t = fast();
  t.replacing = api::Millis(30);
  auto began = std::chrono::steady_clock::now();
  auto head = on_socket(yard->server().socket_path(), t).head();
  auto took = std::chrono::steady_clock::now() - began;
  ASSERT_FALSE(head.ok());
  EXPECT_TRUE(head.error().refused_with("replacing"));
  EXPECT_GE(took, std::chrono::milliseconds(30));
  EXPECT_GT(yard->server().count(), 2u);
}

TEST(Replacing, ADownBeforeAnyReplacingIsReturnedAtOnce) {
  auto yard = FakeYard::socket();
  yard->server().push([](const Request&, Peer&) {});
  yard->result("Head", "9");
  auto head = on_socket(yard->server().socket_path()).head();
  ASSERT_FALSE(head.ok());
  EXPECT_TRUE(head.error().is<api::Error::Down>());
  EXPECT_EQ(yard->server().count(), 1u);
}

TEST(Edge, NoYardOnAnAddressIs404WithoutReadingTheBody) {
  auto yard = FakeYard::tcp();
  yard->handle("Head", support::answer(support::http(404, "not json", {}, "Not Found")));
  LogCapture log;
  auto head = at(yard->address()).head();
  auto lines = log.lines();
  ASSERT_FALSE(head.ok());
  EXPECT_EQ(head.error().to_string(), "the yard has no device, or the address is not a yard's");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "call failed: request=none method=POST path=/call/Head outcome=refused status=404 timeout=0s");
}

struct EdgeCase {
  const char* name;
  std::string answer;
  bool session;
  std::string sentence;
  std::string code;
};

class EdgeRefusal : public testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeRefusal, IsReadOnlyForAHostedYard) {
  auto yard = FakeYard::tcp("/edge");
  yard->handle("Head", support::answer(GetParam().answer));
  auto client = at(yard->address(), "dev", GetParam().session ? std::optional<std::string>("sess") : std::nullopt);
  auto head = client.head();
  ASSERT_FALSE(head.ok());
  EXPECT_EQ(head.error().to_string(), GetParam().sentence);
  if (!GetParam().code.empty()) {
    EXPECT_TRUE(head.error().refused_with(GetParam().code));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeRefusal,
    testing::Values(
        EdgeCase{"away", support::http(503, R"({"error":"edge: the yard is asleep"})", "X-Edge-Refusal: AWAY\r\n"), true,
                 "the yard is asleep", "away"},
        EdgeCase{"busy", support::http(429, R"({"error":"too many"})", "x-edge-refusal: busy\r\n"), true, "too many",
                 "busy"},
        EdgeCase{"no_answer_whatever_the_header", support::http(504, R"({"error":"no answer"})", "x-edge-refusal: busy\r\n"),
                 true, "no answer", "no_answer"},
        EdgeCase{"no_yard", support::http(403, R"({"error":"edge: not your yard"})"), true, "not your yard", "no_yard"},
        EdgeCase{"edge_prefix_only", support::http(403, R"({"error":"edge: "})"), true, "", "no_yard"},
        EdgeCase{"away_without_the_header", support::http(503, R"({"error":"edge: asleep"})"), true,
                 CANNOT + "Head: status 503, and no JSON object (invalid type: string \"edge: asleep\", expected struct "
                          "Refusal at line 1 column 23)",
                 ""},
        EdgeCase{"away_without_a_session", support::http(503, R"({"error":"edge: asleep"})", "X-Edge-Refusal: away\r\n"),
                 false,
                 CANNOT + "Head: status 503, and no JSON object (invalid type: string \"edge: asleep\", expected struct "
                          "Refusal at line 1 column 23)",
                 ""},
        EdgeCase{"extra_key_is_no_edge_error", support::http(403, R"({"error":"x","why":1})"), true,
                 CANNOT + "Head: status 403, and no JSON object (invalid type: string \"x\", expected struct Refusal at line 1 column 12)",
                 ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Edge, ARequestIdIsLogged) {
  auto yard = FakeYard::tcp();
  yard->extra_headers("X-Edge-Request: abc-123\r\n");
  yard->refuse("Head", "error", "nope");
  LogCapture log;
  at(yard->address()).head();
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "call failed: request=abc-123 method=POST path=/call/Head outcome=refused status=200 timeout=0s");
}

TEST(Setup, AHostedYardThatTakesNoValuesFromTheWindowGetsNothing) {
  auto yard = FakeYard::tcp();
  yard->result("Settings", R"({"operator":"ann","hosted":"false"})");
  yard->result("ApproveSetup", "{}");
  auto client = at(yard->address(), "dev", std::string("sess"));
  auto r = client.approve_setup("b-1", 1, 1, api::Values{{"TOKEN", "secret"}}, std::nullopt, "me", false);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().to_string(), "answer it at the yard");
  EXPECT_TRUE(yard->bodies("ApproveSetup").empty());
}

TEST(Setup, WhenTheSettingsCannotBeReadTheValuesAreNotSent) {
  auto yard = FakeYard::tcp();
  yard->refuse("Settings", "error", "settings are resting");
  yard->result("ApproveSetup", "{}");
  auto client = at(yard->address(), "dev", std::string("sess"));
  auto r = client.approve_setup("b-1", 1, 1, api::Values{{"TOKEN", "secret"}}, std::nullopt, "me", false);
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error().refused_with("error"));
  EXPECT_NE(r.error().to_string().find("settings are resting"), std::string::npos) << r.error().to_string();
  EXPECT_NE(r.error().to_string().find("not sent"), std::string::npos);
  EXPECT_TRUE(yard->bodies("ApproveSetup").empty());
  for (const auto& req : yard->requests()) EXPECT_EQ(req.body.find("secret"), std::string::npos);
}

TEST(Setup, GoesOnWhenTheChecksAllowIt) {
  struct Case {
    const char* name;
    std::optional<std::string> session;
    api::Values values;
    std::string check_kind;  // the read made first, or empty
  };
  for (const Case& c : {Case{"hosted_true", std::string("sess"), {{"K", "v"}}, "Settings"},
                        Case{"hosted_empty_values", std::string("sess"), {}, ""},
                        Case{"paired_head_down", std::nullopt, {{"K", "v"}}, "Head"}}) {
    auto yard = FakeYard::tcp();
    yard->result("Settings", R"({"hosted":"true"})");
    yard->handle("Head", [](const Request&, Peer&) {});
    yard->result("ApproveSetup", R"({"bead":"b-1","result":"done"})");
    auto r = at(yard->address(), "dev", c.session).approve_setup("b-1", 1, 1, c.values, std::nullopt, "me", false);
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().to_string();
    EXPECT_EQ(r->result, "done");
    auto requests = yard->requests();
    ASSERT_EQ(requests.size(), c.check_kind.empty() ? 1u : 2u) << c.name;
    if (!c.check_kind.empty()) {
      EXPECT_EQ(requests[0].path(), "/user/call/" + c.check_kind) << c.name;
    }
  }
}

TEST(Setup, APairedDeviceThatIsSignedOutIsRefused) {
  auto yard = FakeYard::tcp();
  yard->handle("Head", support::answer(support::http(401, "", "X-Edge-Refusal: session\r\n")));
  auto r = at(yard->address()).approve_setup("b-1", 1, 1, api::Values{{"K", "v"}}, std::nullopt, "me", false);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().to_string(), "answer it at the yard");
  EXPECT_TRUE(yard->bodies("ApproveSetup").empty());
}

TEST(Blob, AHashThatIsNotHexadecimalSendsNothing) {
  auto yard = FakeYard::socket();
  auto client = on_socket(yard->server().socket_path());
  for (const char* hash : {"", "xyz", "../../etc/passwd", "ab cd", "ab/cd", "abc?x=1"}) {
    auto r = client.blob(hash);
    ASSERT_TRUE(r.ok()) << hash;
    EXPECT_FALSE(r->has_value()) << hash;
  }
  EXPECT_EQ(yard->server().count(), 0u);
}

TEST(Blob, ReadsTheFileOrSaysWhyNot) {
  auto yard = FakeYard::socket();
  yard->blob("abc123", std::string("\x89PNG\0\1", 6));
  yard->route("/blobs/dead", support::answer(support::http(500, "broken")));
  auto client = on_socket(yard->server().socket_path());
  LogCapture log;
  auto found = client.blob("abc123");
  auto missing = client.blob("ABCDEF");
  auto broken = client.blob("dead");
  auto lines = log.lines();
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(**found, std::string("\x89PNG\0\1", 6));
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing->has_value());
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error().to_string(), CANNOT + "the image dead: status 500");
  ASSERT_EQ(lines.size(), 1u);  // the 404 is not logged
  EXPECT_EQ(lines[0], "call failed: request=none method=GET path=/blobs/dead outcome=unreadable status=500 timeout=0s");
  EXPECT_EQ(yard->requests()[0].raw,
            "GET /blobs/abc123 HTTP/1.1\r\nHost: yard\r\nX-Shuntr-Client: cabwright/0.9.0\r\nConnection: close\r\n\r\n");
}

TEST(Blob, AHostedYardsRefusalIsTold) {
  auto yard = FakeYard::tcp();
  yard->route("/blobs/ab", support::answer(support::http(403, R"({"error":"edge: not yours"})")));
  auto r = at(yard->address(), "dev", std::string("sess")).blob("ab");
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error().refused_with("no_yard"));
  EXPECT_EQ(r.error().to_string(), "not yours");
}

TEST(Me, AnswersWhoThisDeviceIsOrWhy) {
  struct Case {
    const char* name;
    std::string answer;
    bool session;
    std::string sentence;  // empty: reads
  };
  for (const Case& c : {
           Case{"ok", support::http(200, R"({"user":"ann","said_by":"edge"})"), false, ""},
           Case{"no_user", support::http(200, R"({"yard":"n"})"), false,
                CANNOT + "who this device is: missing field `user` at line 1 column 12"},
           Case{"404", support::http(404, ""), false, "the yard has no device, or the address is not a yard's"},
           Case{"403_paired", support::http(403, R"({"error":"x"})"), false, CANNOT + "who this device is: status 403"},
           Case{"403_hosted", support::http(403, R"({"error":"edge: gone"})"), true, "gone"},
           Case{"500", support::http(500, ""), false, CANNOT + "who this device is: status 500"},
       }) {
    auto yard = FakeYard::tcp();
    yard->route("/me", support::answer(c.answer));
    auto me = at(yard->address(), "dev", c.session ? std::optional<std::string>("s") : std::nullopt).me();
    if (c.sentence.empty()) {
      ASSERT_TRUE(me.ok()) << c.name << ": " << me.error().to_string();
      EXPECT_EQ(me->user, "ann");
      EXPECT_EQ(me->said_by, "edge");
    } else {
      ASSERT_FALSE(me.ok()) << c.name;
      EXPECT_EQ(me.error().to_string(), c.sentence) << c.name;
    }
  }
}

}  // namespace

// Signing in to an edge and pairing this device, against a fake identity server and edge.
#include <gtest/gtest.h>

#include "api/edge.h"
#include "api/pairing.h"
#include "helpers.h"
#include "support/fake_edge.h"
#include "support/fake_identity.h"

namespace {

using namespace cabtest;
using support::FakeIdentity;
using support::FakeServer;

struct SignIn : testing::Test {
  std::unique_ptr<FakeIdentity> identity = FakeIdentity::tcp("/app");
  api::Address edge = address(identity->address());
  std::string no_sign_in(const std::string& what) {
    return "No sign-in answers at " + identity->address() + ": " + what + ". Check the origin, and sign in again.";
  }
};

TEST_F(SignIn, SendsTheFlowAndTheCredentialsAndKeepsTheSession) {
  identity->account("ann@example.test", "p\"w", R"({"email":" ann@example.test \nx","handle":"ann"})");
  auto in = api::sign_in(edge, "ann@example.test", "p\"w");
  ASSERT_TRUE(in.ok()) << in.error().to_string();
  EXPECT_EQ(in->session_token, "st-1");
  EXPECT_EQ(in->name, "ann@example.test");
  EXPECT_EQ(in->handle, "ann");
  auto requests = identity->server().requests();
  ASSERT_EQ(requests.size(), 2u);
  std::string host = "127.0.0.1:" + std::to_string(identity->server().port());
  EXPECT_EQ(requests[0].raw, "GET /app/kratos/self-service/login/api HTTP/1.1\r\nHost: " + host +
                                 "\r\nX-Shuntr-Client: cabwright/0.9.0\r\nAccept: application/json\r\n"
                                 "Connection: close\r\n\r\n");
  std::string body = R"({"method":"password","identifier":"ann@example.test","password":"p\"w"})";
  EXPECT_EQ(requests[1].raw, "POST /app/kratos/self-service/login?flow=flow-1 HTTP/1.1\r\nHost: " + host +
                                 "\r\nX-Shuntr-Client: cabwright/0.9.0\r\nAccept: application/json\r\n"
                                 "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + body);
}

TEST_F(SignIn, NamesTheHandleWhenTheEmailIsBlankAndTheTypedEmailWhenThereAreNoTraits) {
  identity->account("a@x", "pw", R"({"email":"  ","handle":" ann \n second"})");
  identity->account(" b@x ", "pw", R"({})");
  auto a = api::sign_in(edge, "a@x", "pw");
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a->name, "ann");
  EXPECT_EQ(a->handle, "ann");
  auto b = api::sign_in(edge, " b@x ", "pw");
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b->name, " b@x ");
  EXPECT_EQ(b->handle, "");
}

TEST_F(SignIn, AnExpiredFlowIsOpenedOnceMore) {
  identity->account("a@x", "pw", R"({"handle":"ann"})");
  identity->expire(1);
  auto once = api::sign_in(edge, "a@x", "pw");
  ASSERT_TRUE(once.ok()) << once.error().to_string();
  EXPECT_EQ(identity->flows_opened(), 2);
  identity->expire(2);
  auto twice = api::sign_in(edge, "a@x", "pw");
  ASSERT_FALSE(twice.ok());
  EXPECT_TRUE(twice.error().refused_with("bad_sign_in"));
  EXPECT_EQ(twice.error().to_string(), "The sign-in expired before it was sent. Sign in again.");
  EXPECT_EQ(identity->flows_opened(), 4);
}

TEST_F(SignIn, ARefusedLoginGivesTheFirstMessage) {
  struct Case {
    std::string body;
    std::string why;
  };
  for (const Case& c : {
           Case{"", "The provided credentials are invalid, check for spelling mistakes in your password or username, "
                    "email address, or phone number."},
           Case{R"({"ui":{"messages":[],"nodes":[{"messages":[{"text":"  too short  "}]},{"messages":[{"text":"x"}]}]}})",
                "too short"},
           Case{R"({"ui":{"messages":[{"text":"first"}],"nodes":[{"messages":[{"text":"second"}]}]}})", "first"},
           Case{"<html>", "the edge refused it with no reason"},
       }) {
    if (!c.body.empty()) identity->refusal(c.body);
    auto in = api::sign_in(edge, "nobody@x", "pw");
    ASSERT_FALSE(in.ok());
    EXPECT_TRUE(in.error().refused_with("bad_sign_in"));
    EXPECT_EQ(in.error().to_string(), "The sign-in failed: " + c.why + ". Check the email and password, and sign in again.");
  }
}

TEST_F(SignIn, AnAnswerWithoutAUsableSessionTokenIsNoSignIn) {
  identity->account("a@x", "pw", "{}");
  for (const char* body : {R"({"session":{}})", R"({"session_token":"has blank"})", R"({"session_token":7})"}) {
    identity->success_body(body);
    auto in = api::sign_in(edge, "a@x", "pw");
    ASSERT_FALSE(in.ok());
    EXPECT_EQ(in.error().to_string(), no_sign_in("an answer with no session token")) << body;
  }
}

TEST(SignInFlow, AFlowAnswerThatIsNoFlowIsNoSignIn) {
  struct Case {
    std::string answer;
    std::string what;
  };
  for (const Case& c : {
           Case{support::http(200, R"({"id":""})"), "an answer with no flow"},
           Case{support::http(200, R"({"id":"a b"})"), "an answer with no flow"},
           Case{support::http(200, R"({"id":5})"), "an answer with no flow"},
           Case{support::http(200, "nope"), "an answer that cannot be read"},
           Case{support::http(302, "", "Location: /elsewhere\r\n"), "status 302"},
           Case{"HTTP/1.1\r\n\r\n", "the yard answered what cabwright cannot read: no HTTP status in \"HTTP/1.1\""},
       }) {
    auto server = FakeServer::tcp();
    server->push(support::answer(c.answer));
    std::string origin = "http://127.0.0.1:" + std::to_string(server->port());
    auto in = api::sign_in(address(origin), "a@x", "pw");
    ASSERT_FALSE(in.ok());
    EXPECT_TRUE(in.error().refused_with("no_sign_in"));
    EXPECT_EQ(in.error().to_string(), "No sign-in answers at " + origin + ": " + c.what + ". Check the origin, and sign in again.");
    EXPECT_EQ(server->count(), 1u);
  }
}

TEST(SignInFlow, NothingListeningIsNoSignIn) {
  std::uint16_t port;
  {
    auto server = FakeServer::tcp();
    port = server->port();
  }
  std::string origin = "http://127.0.0.1:" + std::to_string(port);
  auto in = api::sign_in(address(origin), "a@x", "pw");
  ASSERT_FALSE(in.ok());
  EXPECT_EQ(in.error().to_string(),
            "No sign-in answers at " + origin + ": nothing answers (Connection refused). Check the origin, and sign in again.");
}

TEST(Pairing, OpeningWithoutAUsableSessionConnectsNowhere) {
  auto server = FakeServer::tcp();
  auto edge = address("http://127.0.0.1:" + std::to_string(server->port()));
  for (const char* session : {"", "with blank"}) {
    auto opened = api::open_pairing_hosted(edge, session, "ann/north", "laptop");
    ASSERT_FALSE(opened.ok());
    EXPECT_TRUE(opened.error().refused_with("no_session"));
    EXPECT_EQ(opened.error().to_string(), "Sign in first: there is no session to open a pairing as. Then pair this device.");
  }
  EXPECT_EQ(server->count(), 0u);
}

TEST(Pairing, OpeningSendsTheSessionAndATokenLikeEdgeYard) {
  auto server = FakeServer::tcp();
  server->fallback(support::answer(support::http(200, R"({"code":"AB12CD34","device":"laptop","user":"ann"})")));
  auto edge = address("http://127.0.0.1:" + std::to_string(server->port()) + "/e");
  auto opened = api::open_pairing_hosted(edge, "sess", "ann/north", "laptop");
  ASSERT_TRUE(opened.ok()) << opened.error().to_string();
  EXPECT_EQ(opened->code, "AB12CD34");
  auto no_yard_line = api::open_pairing_hosted(edge, "sess", "a b", "laptop");
  ASSERT_TRUE(no_yard_line.ok());
  auto requests = server->requests();
  std::string host = "127.0.0.1:" + std::to_string(server->port());
  EXPECT_EQ(requests[0].raw, "POST /e/user/pairing HTTP/1.1\r\nHost: " + host +
                                 "\r\nX-Shuntr-Client: cabwright/0.9.0\r\nX-Edge-Token: sess\r\nX-Edge-Yard: ann/north\r\n"
                                 "Content-Type: application/json\r\nContent-Length: 19\r\nConnection: close\r\n\r\n"
                                 "{\"device\":\"laptop\"}");
  EXPECT_EQ(requests[1].header("X-Edge-Yard"), std::nullopt);
}

struct StatusCase {
  const char* name;
  std::string answer;
  std::string code;      // the refusal's code, or empty for an unreadable answer
  std::string sentence;  // the error's sentence
};

class Opening : public testing::TestWithParam<StatusCase> {};

TEST_P(Opening, EveryStatusHasItsRefusal) {
  auto server = FakeServer::tcp();
  server->push(support::answer(GetParam().answer));
  auto opened = api::open_pairing_hosted(address("http://127.0.0.1:" + std::to_string(server->port())), "sess", "", "d");
  ASSERT_FALSE(opened.ok());
  if (!GetParam().code.empty()) {
    EXPECT_TRUE(opened.error().refused_with(GetParam().code)) << opened.error().to_string();
  }
  EXPECT_EQ(opened.error().to_string(), GetParam().sentence);
}

const std::string CANNOT = "the yard answered what cabwright cannot read: ";
const std::string NO_DOOR = "This edge does not open a pairing for a member from the app yet.";

INSTANTIATE_TEST_SUITE_P(
    Cases, Opening,
    testing::Values(
        StatusCase{"401_session", support::http(401, "", "X-Edge-Refusal: session\r\n"), "no_session",
                   "Sign in first: the edge does not know this session. Then pair this device."},
        StatusCase{"401_other", support::http(401, "", "WWW-Authenticate: Bearer\r\n"), "no_door", NO_DOOR},
        StatusCase{"404", support::http(404, ""), "no_door", NO_DOOR},
        StatusCase{"405", support::http(405, ""), "no_door", NO_DOOR},
        StatusCase{"403_edge", support::http(403, R"({"error":"edge: not your yard"})"), "no_yard", "not your yard"},
        StatusCase{"403_plain", support::http(403, "forbidden"), "", CANNOT + "the pairing's opening: status 403"},
        StatusCase{"409_empty", support::http(409, ""), "pairing_open",
                   "The yard has a pairing open. Try again in a few minutes."},
        StatusCase{"409_sentence", support::http(409, R"({"error":"edge: one is open until 10:00"})"), "pairing_open",
                   "one is open until 10:00"},
        StatusCase{"429_busy", support::http(429, R"({"error":"slow down"})", "X-Edge-Refusal: busy\r\n"), "busy",
                   "slow down"},
        StatusCase{"400_sentence", support::http(400, R"({"error":"bad device"})"), "refused", "bad device"},
        StatusCase{"500", support::http(500, ""), "", CANNOT + "the pairing's opening: status 500"},
        StatusCase{"200_empty_code", support::http(200, R"({"code":""})"), "",
                   CANNOT + "the pairing's opening: no code in the answer"},
        StatusCase{"200_no_code", support::http(200, R"({"device":"d"})"), "",
                   CANNOT + "the pairing's opening: missing field `code` at line 1 column 14"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PairCase {
  const char* name;
  std::string answer;
  bool session;
  std::string code;
  std::string sentence;
};

class Pair : public testing::TestWithParam<PairCase> {};

TEST_P(Pair, EveryStatusHasItsRefusal) {
  auto server = FakeServer::tcp();
  server->push(support::answer(GetParam().answer));
  auto edge = address("http://127.0.0.1:" + std::to_string(server->port()));
  auto paired = api::pair_with(edge, "AB12CD34", GetParam().session ? std::optional<std::string>("s") : std::nullopt, "");
  ASSERT_FALSE(paired.ok());
  if (!GetParam().code.empty()) {
    EXPECT_TRUE(paired.error().refused_with(GetParam().code)) << paired.error().to_string();
  }
  EXPECT_EQ(paired.error().to_string(), GetParam().sentence);
}

const std::string NO_PAIRING =
    "No pairing is open at this yard: none was opened, or the code was used, ran out or was ended. Its operator opens "
    "one: shuntr user device pair <user> <device>";
const std::string WRONG = "That is not the code. The yard counts a wrong one, and the fifth ends the pairing.";

INSTANTIATE_TEST_SUITE_P(
    Cases, Pair,
    testing::Values(
        PairCase{"400", support::http(400, ""), false, "no_code",
                 "That is no code: a code is eight letters and digits, as the yard printed them."},
        PairCase{"401_session", support::http(401, "", "x-edge-refusal: SESSION\r\n"), true, "no_session",
                 "Sign in first: the edge does not know this session, and the code never reached the yard. Then pair "
                 "this device with the code."},
        PairCase{"401_no_session", support::http(401, ""), false, "no_pairing", NO_PAIRING},
        PairCase{"403_without_session", support::http(403, R"({"error":"edge: other"})"), false, "wrong_code", WRONG},
        PairCase{"403_hosted_no_yard", support::http(403, R"({"error":"edge: not yours"})"), true, "no_yard", "not yours"},
        PairCase{"403_hosted_plain", support::http(403, ""), true, "wrong_code", WRONG},
        PairCase{"404", support::http(404, ""), false, "no_pairing", NO_PAIRING},
        PairCase{"409", support::http(409, ""), false, "not_added",
                 "The code was right and is used up, but the yard could not add the device. Its operator opens another "
                 "pairing."},
        PairCase{"418", support::http(418, ""), false, "", CANNOT + "the pairing: status 418"},
        PairCase{"200_blank_token", support::http(200, R"({"token":"a b"})"), false, "",
                 CANNOT + "the pairing: no token in the answer"},
        PairCase{"200_not_json", support::http(200, "[oops"), false, "", CANNOT + "the pairing: expected value at line 1 column 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pairing, APairedDeviceGetsItsToken) {
  auto server = FakeServer::tcp();
  server->push(support::answer(support::http(200, R"({"token":"tok-9","device":"laptop","user":"ann","yard":"north"})")));
  auto edge = address("http://127.0.0.1:" + std::to_string(server->port()) + "/e");
  auto paired = api::pair_with(edge, "AB12CD34", std::nullopt, "");
  ASSERT_TRUE(paired.ok()) << paired.error().to_string();
  EXPECT_EQ(paired->token, "tok-9");
  EXPECT_EQ(paired->yard, "north");
  std::string host = "127.0.0.1:" + std::to_string(server->port());
  EXPECT_EQ(server->requests()[0].raw, "POST /e/user/pair HTTP/1.1\r\nHost: " + host +
                                           "\r\nX-Shuntr-Client: cabwright/0.9.0\r\nContent-Type: application/json\r\n"
                                           "Content-Length: 19\r\nConnection: close\r\n\r\n{\"code\":\"AB12CD34\"}");
}

TEST(Pairing, ACodeSentAndNotAnsweredMayHaveBeenUsed) {
  auto server = FakeServer::tcp();
  server->push([](const support::Request&, support::Peer& peer) { peer.hold(); });
  api::EdgeTiming t;
  t.read = api::Millis(50);
  auto paired = api::pair_with(address("http://127.0.0.1:" + std::to_string(server->port())), "AB12CD34", std::nullopt, "", t);
  ASSERT_FALSE(paired.ok());
  EXPECT_EQ(paired.error().to_string(), "the yard did not answer in time, and the action may or may not have happened");
}

TEST(Pairing, AnAnswerPastItsCapIsUnreadable) {
  auto server = FakeServer::tcp();
  server->push(support::answer(support::http(200, std::string(api::SIGN_IN_CAP + 1, ' '))));
  auto paired = api::pair_with(address("http://127.0.0.1:" + std::to_string(server->port())), "AB12CD34", std::nullopt, "");
  ASSERT_FALSE(paired.ok());
  EXPECT_EQ(paired.error().to_string(), CANNOT + "the pairing: the answer is longer than 1048576 bytes");
}

}  // namespace

namespace {

using namespace cabtest;

TEST(WholeEdge, SignInPairAndCallAHostedYard) {
  auto edge = support::FakeEdge::tcp("/e");
  edge->identity().account("ann@example.test", "pw", R"({"email":"ann@example.test","handle":"ann"})");
  edge->yard().result("Head", "31");
  auto origin = address(edge->address());
  auto in = api::sign_in(origin, "ann@example.test", "pw");
  ASSERT_TRUE(in.ok()) << in.error().to_string();
  auto opened = api::open_pairing_hosted(origin, in->session_token, "ann/north", "laptop");
  ASSERT_TRUE(opened.ok()) << opened.error().to_string();
  auto paired = api::pair_with(origin, opened->code, in->session_token, "ann/north");
  ASSERT_TRUE(paired.ok()) << paired.error().to_string();
  auto client = at(edge->address(), paired->token, in->session_token, "ann/north");
  auto head = client.head();
  ASSERT_TRUE(head.ok()) << head.error().to_string();
  EXPECT_EQ(*head, 31u);
  // The code is used up, and a stranger's token or an unknown session is refused.
  auto again = api::pair_with(origin, opened->code, in->session_token, "");
  ASSERT_FALSE(again.ok());
  EXPECT_TRUE(again.error().refused_with("no_pairing"));
  EXPECT_TRUE(at(edge->address(), "stranger", in->session_token).head().error().is<api::Error::NotLetIn>());
  EXPECT_TRUE(at(edge->address(), paired->token, std::string("st-999")).head().error().is<api::Error::SignedOut>());
}

}  // namespace

// Deadlines a trickling peer cannot stretch: the answer head is due within the read limit
// from the end of the request, the body moves it on by the read limit per 64 KiB, and an
// event stream, once open, is bounded only by its quiet limit between bytes.
#include <gtest/gtest.h>

#include <functional>

#include "api/edge.h"
#include "api/pairing.h"
#include "api/plain.h"
#include "helpers.h"

namespace {

using namespace cabtest;
using namespace std::chrono_literals;
using support::FakeServer;

// A byte every 5 ms: each wait is far within the 150 ms read limit of `fast()`, but the
// padded answer takes well over a second to come whole.
constexpr auto GAP = 5ms;
const std::string PAD = "X-Pad: " + std::string(200, 'p') + "\r\n";
const std::string ANSWER = support::http(200, R"({"result":12})", PAD);
const std::string SLOW = "the yard is slow to answer; trying again";
const std::string MAY_HAVE = "the yard did not answer in time, and the action may or may not have happened";
const std::string NO_ANSWER = "the yard does not answer (connection timed out)";

std::string origin(const FakeServer& s) { return "http://127.0.0.1:" + std::to_string(s.port()); }

api::EdgeTiming edge_fast() { return {fast().connect, fast().write, fast().read}; }
api::PlainTiming plain_fast() { return {fast().connect, fast().write, fast().read, 60s}; }

template <class T>
std::string sentence(const util::Result<T, api::Error>& r) {
  return r ? "no error" : r.error().to_string();
}

struct Trickled {
  const char* name;
  bool socket;  // the fake listens on a Unix socket, else on 127.0.0.1
  std::function<std::string(FakeServer&)> call;
  std::string expected;
  std::size_t requests;  // a GET that ran out of time is sent once more
};

void PrintTo(const Trickled& c, std::ostream* os) { *os << c.name; }

class TrickledHead : public testing::TestWithParam<Trickled> {};

TEST_P(TrickledHead, EndsAtTheReadLimitInsteadOfWaitingForTheWholeHead) {
  const Trickled& c = GetParam();
  auto server = c.socket ? FakeServer::unix_socket() : FakeServer::tcp();
  server->fallback(support::trickle(ANSWER, GAP));
  LogCapture log;
  EXPECT_EQ(c.call(*server), c.expected);
  EXPECT_EQ(server->count(), c.requests);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrickledHead,
    testing::Values(
        Trickled{"reading_call", true, [](FakeServer& s) { return sentence(on_socket(s.socket_path()).head()); }, SLOW, 1},
        Trickled{"acting_call", false,
                 [](FakeServer& s) { return sentence(at(origin(s)).approve_ask("b-1", 1, "me", false)); }, MAY_HAVE, 1},
        Trickled{"me", false, [](FakeServer& s) { return sentence(at(origin(s)).me()); }, SLOW, 2},
        Trickled{"stream_opening", true,
                 [](FakeServer& s) { return sentence(on_socket(s.socket_path()).events(0, fast().read)); }, SLOW, 2},
        Trickled{"blob", true, [](FakeServer& s) { return sentence(on_socket(s.socket_path()).blob("ab12")); }, SLOW, 2},
        Trickled{"pairing", false,
                 [](FakeServer& s) {
                   return sentence(api::pair_with(address(origin(s)), "AB12CD34", std::nullopt, "", edge_fast()));
                 },
                 MAY_HAVE, 1},
        Trickled{"pairing_opening", false,
                 [](FakeServer& s) {
                   return sentence(api::open_pairing_hosted(address(origin(s)), "st-1", "ann/north", "laptop", edge_fast()));
                 },
                 MAY_HAVE, 1},
        Trickled{"probe", false,
                 [](FakeServer& s) {
                   return std::string(api::answers(address(origin(s)), plain_fast()) ? "answers" : "no answer");
                 },
                 "no answer", 1},
        Trickled{"plain_read", false,
                 [](FakeServer& s) { return sentence(api::read(address(origin(s)), "/doc", 100, plain_fast())); },
                 NO_ANSWER, 1},
        Trickled{"post", false,
                 [](FakeServer& s) { return sentence(api::post_json(address(origin(s)), "/p", "{}", plain_fast())); },
                 MAY_HAVE, 1},
        Trickled{"download", false,
                 [](FakeServer& s) { return sentence(api::download(origin(s) + "/f", 100, plain_fast())); }, NO_ANSWER,
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The sign-in's sentence names the address with its port, which the table cannot know.
TEST(TrickledHead, OfASignInEndsAtTheReadLimit) {
  auto server = FakeServer::tcp();
  server->fallback(support::trickle(ANSWER, GAP));
  auto in = api::sign_in(address(origin(*server)), "ann@example.test", "pw", edge_fast());
  EXPECT_EQ(sentence(in), "No sign-in answers at " + origin(*server) + ": " + NO_ANSWER +
                              ". Check the origin, and sign in again.");
}

// The head comes at once; the body then trickles past the read limit.
TEST(TrickledBody, OfACallEndsAtTheReadLimit) {
  auto server = FakeServer::unix_socket();
  std::string body = R"({"result":12,"pad":")" + std::string(300, 'p') + "\"}";
  std::string whole = support::http(200, body);
  server->fallback(support::trickle(whole, GAP, 1, whole.size() - body.size()));
  LogCapture log;
  EXPECT_EQ(sentence(on_socket(server->socket_path()).head()), SLOW);
  EXPECT_EQ(server->count(), 1u);
}

TEST(TrickledBody, OfADownloadEndsAtTheReadLimit) {
  auto server = FakeServer::tcp();
  std::string whole = support::http(200, std::string(300, 'f'));
  server->fallback(support::trickle(whole, GAP, 1, whole.size() - 300));
  EXPECT_EQ(sentence(api::download(origin(*server) + "/f", 1000, plain_fast())), NO_ANSWER);
}

// 320 KiB in pieces of 16 KiB every 25 ms: half a second in all, more than the 400 ms read
// limit, but each 64 KiB well within it.
constexpr std::size_t PIECE = 16 << 10;
constexpr auto PIECE_GAP = 25ms;
const std::string LONG_BODY = R"({"result":12,"pad":")" + std::string(320 << 10, 'p') + "\"}";

api::Timing slow_link() {
  api::Timing t = fast();
  t.read = 400ms;
  return t;
}

TEST(SlowLink, ALongCallAnswerStillArrives) {
  auto server = FakeServer::unix_socket();
  std::string whole = support::http(200, LONG_BODY);
  server->fallback(support::trickle(whole, PIECE_GAP, PIECE, whole.size() - LONG_BODY.size()));
  auto head = on_socket(server->socket_path(), slow_link()).head();
  ASSERT_TRUE(head.ok()) << head.error().to_string();
  EXPECT_EQ(*head, 12u);
}

TEST(SlowLink, ALongDownloadStillArrives) {
  auto server = FakeServer::tcp();
  std::string whole = support::http(200, LONG_BODY);
  server->fallback(support::trickle(whole, PIECE_GAP, PIECE, whole.size() - LONG_BODY.size()));
  api::PlainTiming t = plain_fast();
  t.read = slow_link().read;
  auto file = api::download(origin(*server) + "/f", 1 << 20, t);
  ASSERT_TRUE(file.ok()) << file.error().to_string();
  EXPECT_EQ(file->size(), LONG_BODY.size());
}

// Once open, a stream may take as long as the yard likes, a line at a time.
TEST(OpenStream, IsBoundOnlyByItsQuietLimit) {
  auto server = FakeServer::unix_socket();
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\n\r\n";
  std::string lines;
  for (int seq = 1; seq <= 3; ++seq) {
    lines += R"({"seq":)" + std::to_string(seq) + R"(,"kind":"note","actor":"ann","bead":"b-1"})" + "\n";
  }
  server->fallback(support::trickle(head + lines, GAP, 1, head.size()));
  auto events = on_socket(server->socket_path()).events(0, fast().read);
  ASSERT_TRUE(events.ok()) << events.error().to_string();
  for (std::uint64_t seq = 1; seq <= 3; ++seq) {
    auto step = events->next();
    ASSERT_TRUE(step && *step) << (step ? step->error().to_string() : "end");
    EXPECT_EQ((*step)->seq, seq);
  }
}

}  // namespace

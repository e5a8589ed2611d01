// The plain HTTP operations: the probe, the small read, the JSON post and the download.
#include <gtest/gtest.h>

#include "api/plain.h"
#include "helpers.h"

namespace {

using namespace cabtest;
using support::FakeServer;

std::string origin(const FakeServer& s) { return "http://127.0.0.1:" + std::to_string(s.port()); }

TEST(Probe, AnyAnswerIsAnAnswerAndNothingListeningIsNone) {
  auto server = FakeServer::tcp();
  server->fallback(support::answer(support::http(404, "")));
  EXPECT_TRUE(api::answers(address(origin(*server) + "/view")));
  EXPECT_EQ(server->requests()[0].raw, "GET /view/ HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server->port()) +
                                           "\r\nUser-Agent: cabwright/0.9.0\r\nAccept-Encoding: identity\r\n"
                                           "Connection: close\r\n\r\n");
  std::string gone;
  {
    auto closed = FakeServer::tcp();
    gone = origin(*closed);
  }
  EXPECT_FALSE(api::answers(address(gone)));
}

TEST(Read, KeepsABodyOfTheLimitAndRefusesOneByteMore) {
  auto server = FakeServer::tcp();
  server->script({support::answer(support::http(200, "12345")), support::answer(support::http(200, "123456")),
                  support::answer(support::http(302, "moved", "Location: /x\r\n"))});
  auto a = address(origin(*server));
  auto exact = api::read(a, "/install.sh", 5);
  ASSERT_TRUE(exact.ok());
  EXPECT_EQ(exact->body, "12345");
  auto over = api::read(a, "/install.sh", 5);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().to_string(), "the yard answered what cabwright cannot read: /install.sh is longer than 5 bytes");
  auto moved = api::read(a, "/install.sh", 5);
  ASSERT_TRUE(moved.ok());
  EXPECT_EQ(moved->status, 302);
  EXPECT_EQ(moved->body, "");
}

TEST(Post, SendsTheJsonAndGivesTheStatus) {
  auto server = FakeServer::tcp();
  server->fallback(support::answer(support::http(201, "")));
  auto status = api::post_json(address(origin(*server) + "/a"), "/i/v0/e/", R"({"e":1})");
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(*status, 201);
  EXPECT_EQ(server->requests()[0].raw, "POST /a/i/v0/e/ HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server->port()) +
                                           "\r\nUser-Agent: cabwright/0.9.0\r\nContent-Type: application/json\r\n"
                                           "Content-Length: 7\r\nConnection: close\r\n\r\n{\"e\":1}");
}

TEST(Download, FollowsRedirectsOnThisMachine) {
  auto server = FakeServer::tcp();
  server->script({
      support::answer(support::http(302, "", "Location: /second\r\n")),
      support::answer(support::http(301, "", "Location: ?q=1\r\n")),
  });
  server->fallback(support::answer(support::http(200, "archive bytes")));
  // A location of only a query is not joined to the origin: it is no address.
  auto r = api::download(origin(*server) + "/first#frag", 100);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().to_string(), "the yard answered what cabwright cannot read: \"?q=1\" is no address of a file");
  auto requests = server->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/first");
  EXPECT_EQ(requests[1].target, "/second");
}

TEST(Download, AQueryWithoutAPathIsAskedForUnderTheRoot) {
  auto server = FakeServer::tcp();
  server->fallback(support::answer(support::http(200, "ok")));
  auto r = api::download(origin(*server) + "?v=2", 100);
  ASSERT_TRUE(r.ok()) << r.error().to_string();
  EXPECT_EQ(*r, "ok");
  EXPECT_EQ(server->requests()[0].target, "/?v=2");
}

TEST(Download, RefusesWhatItMust) {
  auto server = FakeServer::tcp();
  std::string o = origin(*server);
  const std::string CANNOT = "the yard answered what cabwright cannot read: ";
  struct Case {
    std::string address;
    std::vector<std::string> answers;
    std::size_t limit;
    std::string sentence;
  };
  for (const Case& c : {
           Case{"no-scheme/file", {}, 10, CANNOT + "\"no-scheme/file\" is no address of a file"},
           Case{o + "/f", {support::http(404, "")}, 10, CANNOT + o + " has no such file (status 404)"},
           Case{o + "/f", {support::http(302, "")}, 10, CANNOT + o + " sends on to nowhere (status 302)"},
           Case{o + "/f", {support::http(200, "12345678901")}, 10, CANNOT + "the file at " + o + " is longer than 10 bytes"},
           Case{o + "/f",
                std::vector<std::string>(6, support::http(307, "", "Location: /again\r\n")),
                10, CANNOT + "the file is sent on more than 5 times"},
       }) {
    std::vector<support::Handler> script;
    for (const auto& a : c.answers) script.push_back(support::answer(a));
    server->script(script);
    auto r = api::download(c.address, c.limit);
    ASSERT_FALSE(r.ok()) << c.address;
    EXPECT_EQ(r.error().to_string(), c.sentence);
  }
}

TEST(Download, PlainHttpToAnotherMachineIsRefusedByTheAddressRule) {
  auto r = api::download("http://10.0.0.2/file", 10);
  ASSERT_FALSE(r.ok());
  // The origin alone is read as a yard's address.
  EXPECT_EQ(r.error().to_string().rfind("the yard answered what cabwright cannot read: http://10.0.0.2 is refused: plain "
                                        "http is for a yard on this machine alone", 0),
            0u)
      << r.error().to_string();
}

TEST(Download, FiveRedirectsAreFollowed) {
  auto server = FakeServer::tcp();
  server->script(std::vector<support::Handler>(5, support::answer(support::http(308, "", "Location: /next\r\n"))));
  server->fallback(support::answer(support::http(200, "done")));
  auto r = api::download(origin(*server) + "/start", 10);
  ASSERT_TRUE(r.ok()) << r.error().to_string();
  EXPECT_EQ(*r, "done");
}

TEST(Download, AWholeDownloadHasItsTimeLimit) {
  auto server = FakeServer::tcp();
  server->fallback([](const support::Request&, support::Peer& peer) {
    peer.write("HTTP/1.1 200 OK\r\nContent-Length: 200000\r\n\r\n");
    peer.write(std::string(70000, 'a'));
    peer.hold_for(std::chrono::milliseconds(30));
    peer.write(std::string(130000, 'a'));
  });
  api::PlainTiming t;
  t.whole = std::chrono::milliseconds(10);
  auto r = api::download(origin(*server) + "/big", 1 << 20, t);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().to_string().find("took longer than"), std::string::npos) << r.error().to_string();
}

}  // namespace

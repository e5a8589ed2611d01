// Writing one request along each route and reading the answer head and body.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>

#include "api/quoted.h"
#include "helpers.h"

namespace {

using namespace cabtest;
using support::FakeServer;
using support::FakeYard;

// Sends one request and reads the whole body, or gives the error's sentence.
std::string exchange(const api::Client& client, std::string* error = nullptr) {
  auto answer = client.send_once("POST", "/call/Head", "A: b\r\n", "{}", client.timing().read, false);
  if (!answer) {
    if (error) *error = answer.error().to_string();
    return {};
  }
  auto body = api::read_all(answer->body, 1 << 20);
  if (!body) {
    if (error) *error = body.error().text;
    return {};
  }
  return *body;
}

TEST(Request, OverTheSocketHasHostYardAndTheClientLine) {
  auto yard = FakeYard::socket();
  yard->result("Head", "7");
  exchange(on_socket(yard->server().socket_path()));
  auto requests = yard->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].raw, "POST /call/Head HTTP/1.1\r\nHost: yard\r\nX-Shuntr-Client: cabwright/0.9.0\r\nA: b\r\n\r\n{}");
}

struct RouteCase {
  const char* name;
  std::optional<std::string> session;
  std::string edge_yard;
  std::string edge_lines;
};

class AddressRoute : public testing::TestWithParam<RouteCase> {};

TEST_P(AddressRoute, PutsThePathUnderTheBaseAndSendsOnlyTokenLikeEdgeLines) {
  const RouteCase& c = GetParam();
  auto yard = FakeYard::tcp("/x");
  yard->result("Head", "7");
  exchange(at(yard->address(), "dev-1", c.session, c.edge_yard));
  auto requests = yard->requests();
  ASSERT_EQ(requests.size(), 1u);
  std::string authority = "127.0.0.1:" + std::to_string(yard->server().port());
  EXPECT_EQ(requests[0].raw, "POST /x/user/call/Head HTTP/1.1\r\nHost: " + authority +
                                 "\r\nAuthorization: Bearer dev-1\r\n" + c.edge_lines +
                                 "X-Shuntr-Client: cabwright/0.9.0\r\nA: b\r\n\r\n{}");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressRoute,
    testing::Values(RouteCase{"plain", std::nullopt, "", ""},
                    RouteCase{"hosted", std::string("s3ss"), "me/yard", "X-Edge-Token: s3ss\r\nX-Edge-Yard: me/yard\r\n"},
                    RouteCase{"blank_session", std::string("s 1"), "yard", "X-Edge-Yard: yard\r\n"},
                    RouteCase{"empty_session", std::string(""), "a b", ""},
                    RouteCase{"control_in_yard", std::string("t"), "y\r\nX: 1", "X-Edge-Token: t\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

class DeviceToken : public testing::TestWithParam<std::string> {};

TEST_P(DeviceToken, ThatIsNotTokenLikeIsRefusedBeforeConnecting) {
  auto yard = FakeYard::tcp();
  LogCapture log;
  std::string error;
  exchange(at(yard->address(), GetParam()), &error);
  auto lines = log.lines();
  EXPECT_NE(error.find("pair this device again"), std::string::npos) << error;
  EXPECT_EQ(yard->server().count(), 0u);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "call failed: request=none method=POST path=/call/Head outcome=refused status=none timeout=0s");
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceToken,
                         testing::Values("", "two words", "tok\r\nX-Other: 1", "caf\xc3\xa9", "tab\there"));

TEST(Connect, RefusedAtTheSocketIsDownAndLogged) {
  support::TempDir dir;
  std::string path = dir.file("yard.sock");
  // Bound but not listening: the connect is refused.
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  std::strcpy(sa.sun_path, path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  LogCapture log;
  std::string error;
  exchange(on_socket(path), &error);
  auto lines = log.lines();
  ::close(fd);
  EXPECT_EQ(error, "the yard does not answer (Connection refused)");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "call failed: request=none method=POST path=/call/Head outcome=down status=none timeout=0s");
}

TEST(Connect, ASocketWhoseListenerHasNoRoomTimesOutInsteadOfHanging) {
  support::TempDir dir;
  std::string path = dir.file("yard.sock");
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  std::strcpy(sa.sun_path, path.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  ASSERT_EQ(::listen(listener, 0), 0);
  // Fill the backlog with connections nobody accepts.
  std::vector<int> waiting;
  for (int i = 0; i < 8; ++i) {
    int c = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (::connect(c, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
      ::close(c);
      break;
    }
    waiting.push_back(c);
  }
  api::Timing t = fast();
  t.connect = api::Millis(50);
  auto client = on_socket(path, t);
  auto began = std::chrono::steady_clock::now();
  auto answer = client.send_once("POST", "/call/AnswerAsk", "", "{}", t.read, false);
  auto took = std::chrono::steady_clock::now() - began;
  for (int c : waiting) ::close(c);
  ::close(listener);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().to_string(),
            "the yard did not answer in time, and nothing was sent; it is safe to send again");
  EXPECT_LT(took, std::chrono::seconds(5));
}

struct HeadCase {
  const char* name;
  std::string answer;
  std::string error;  // empty: the head reads
  int status;
};

class Head : public testing::TestWithParam<HeadCase> {};

TEST_P(Head, ReadsOrRefusesInTheReadersWords) {
  const HeadCase& c = GetParam();
  auto server = FakeServer::unix_socket();
  server->push(support::answer(c.answer));
  auto client = on_socket(server->socket_path());
  auto answer = client.send_once("GET", "/me", "", "", client.timing().read, true);
  if (c.error.empty()) {
    ASSERT_TRUE(answer.ok()) << answer.error().to_string();
    EXPECT_EQ(answer->status, c.status);
  } else {
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().to_string(), c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Head,
    testing::Values(
        HeadCase{"protocol_word_only", "HTTP/1.1\r\n\r\n",
                 "the yard answered what cabwright cannot read: no HTTP status in \"HTTP/1.1\"", 0},
        HeadCase{"status_with_plus", "HTTP/1.1 +200 OK\r\nContent-Length: 0\r\n\r\n", "", 200},
        HeadCase{"no_status_number", "HTTP/1.1 abc\r\n\r\n",
                 "the yard answered what cabwright cannot read: no HTTP status in \"HTTP/1.1 abc\"", 0},
        HeadCase{"status_past_u16", "HTTP/1.1 70000 OK\r\n\r\n",
                 "the yard answered what cabwright cannot read: no HTTP status in \"HTTP/1.1 70000 OK\"", 0},
        HeadCase{"endless_status_line", std::string(70000, 'H'),
                 "the yard answered what cabwright cannot read: the answer's head is longer than 65536 bytes", 0},
        HeadCase{"endless_header", "HTTP/1.1 200 OK\r\nX: " + std::string(70000, 'a'),
                 "the yard answered what cabwright cannot read: the answer's head is longer than 65536 bytes", 0},
        HeadCase{"closed_at_once", "", "the yard does not answer (the connection ended early)", 0},
        HeadCase{"closed_inside_the_head", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n",
                 "the yard does not answer (the connection ended early)", 0},
        HeadCase{"not_utf8", "HTTP/1.1 200 \xff\r\n\r\n",
                 "the yard does not answer (stream did not contain valid UTF-8)", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Head, ReadsTheNamedHeadersIgnoringCaseButNotASpaceBeforeTheColon) {
  auto server = FakeServer::unix_socket();
  server->script({
      support::answer("HTTP/1.1 302 Found\r\nLOCATION: /there\r\nX-Edge-Request: req-7\r\nx-edge-refusal : away\r\n"
                      "Content-Length: 0\r\n\r\n"),
      support::answer("HTTP/1.1 302 Found\r\nLocation : /nowhere\r\nx-edge-request: " + std::string(65, 'r') +
                      "\r\nX-Edge-Refusal: busy\r\nContent-Length: 0\r\n\r\n"),
      support::answer("HTTP/1.1 200 OK\r\nx-edge-request: has space\r\nContent-Length: 0\r\n\r\n"),
  });
  auto client = on_socket(server->socket_path());
  auto first = client.send_once("GET", "/a", "", "", client.timing().read, true);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first->location, "/there");
  EXPECT_EQ(first->request, "req-7");
  EXPECT_EQ(first->refusal, std::nullopt);
  auto second = client.send_once("GET", "/a", "", "", client.timing().read, true);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second->location, std::nullopt);
  EXPECT_EQ(second->request, std::nullopt);
  EXPECT_EQ(second->refusal, "busy");
  auto third = client.send_once("GET", "/a", "", "", client.timing().read, true);
  ASSERT_TRUE(third.ok());
  EXPECT_EQ(third->request, std::nullopt);
}

struct UnauthorizedCase {
  const char* name;
  std::string headers;
  std::string sentence;
};

class Unauthorized : public testing::TestWithParam<UnauthorizedCase> {};

TEST_P(Unauthorized, A401SaysWhatItMeansAndIsLoggedWithItsRequestId) {
  auto yard = FakeYard::tcp();
  yard->handle("Head", support::answer("HTTP/1.1 401 Unauthorized\r\nx-edge-request: r-401\r\n" +
                                       GetParam().headers + "Content-Length: 4\r\n\r\nnope"));
  LogCapture log;
  auto r = at(yard->address()).head();
  auto lines = log.lines();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().to_string(), GetParam().sentence);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "call failed: request=r-401 method=POST path=/call/Head outcome=refused status=401 timeout=0s");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Unauthorized,
    testing::Values(
        UnauthorizedCase{"session", "X-Edge-Refusal: Session\r\nWWW-Authenticate: Bearer\r\n",
                         "this session is no longer signed in"},
        UnauthorizedCase{"bearer_after_basic", "WWW-Authenticate: Basic realm=\"x\", Bearer error=\"invalid\"\r\n",
                         "this device is no longer let in"},
        UnauthorizedCase{"bearer_in_a_second_header", "WWW-Authenticate: Basic\r\nwww-authenticate: bearer\r\n",
                         "this device is no longer let in"},
        UnauthorizedCase{"neither", "WWW-Authenticate: Basic realm=\"Bearer\"\r\n",
                         "a gateway turned the request away (401), which does not mean this device is out"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BodyCase {
  const char* name;
  std::string answer;
  std::string body;
  std::string error;
};

class Framing : public testing::TestWithParam<BodyCase> {};

TEST_P(Framing, ReadsTheBodyOrSaysWhatWasWrong) {
  const BodyCase& c = GetParam();
  auto server = FakeServer::unix_socket();
  server->push(support::answer(c.answer));
  std::string error;
  std::string body = exchange(on_socket(server->socket_path()), &error);
  EXPECT_EQ(error, c.error);
  EXPECT_EQ(body, c.body);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Framing,
    testing::Values(
        BodyCase{"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", "hello", ""},
        BodyCase{"length_zero", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "", ""},
        BodyCase{"length_plus", "HTTP/1.1 200 OK\r\nContent-Length: +3\r\n\r\nabcdef", "abc", ""},
        BodyCase{"length_short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", "", "the connection ended early"},
        BodyCase{"unreadable_length_cancels", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: x\r\n\r\nabc",
                 "abc", ""},
        BodyCase{"until_close", "HTTP/1.1 200 OK\r\n\r\nuntil the end", "until the end", ""},
        BodyCase{"chunked", support::chunked(200, {"hello"}), "hello", ""},
        BodyCase{"chunks", support::chunked(200, {"he", "llo", " world"}), "hello world", ""},
        BodyCase{"chunk_extension", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;name=v\r\nhello\r\n0\r\n\r\n",
                 "hello", ""},
        BodyCase{"upper_hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nA\r\n0123456789\r\n0\r\n\r\n",
                 "0123456789", ""},
        BodyCase{"chunked_wins_over_length",
                 "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
                 "abc", ""},
        BodyCase{"bad_chunk_size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n", "",
                 "no chunk size in \"zz\\r\\n\""},
        BodyCase{"closed_at_a_chunk_boundary", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
                 "hello", ""},
        BodyCase{"closed_inside_a_chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", "",
                 "the connection ended early"},
        BodyCase{"size_line_not_utf8", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\xfe\r\nhello\r\n", "",
                 "stream did not contain valid UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Framing, ABodyPastTheCapIsRefused) {
  auto server = FakeServer::unix_socket();
  server->push(support::answer(support::chunked(200, {std::string(600, 'a'), std::string(600, 'b')})));
  auto client = on_socket(server->socket_path());
  auto answer = client.send_once("GET", "/x", "", "", client.timing().read, true);
  ASSERT_TRUE(answer.ok());
  auto body = api::read_all(answer->body, 1000);
  ASSERT_FALSE(body.ok());
  EXPECT_EQ(body.error().kind, api::IoError::Kind::TooLong);
  EXPECT_EQ(body.error().text, "the answer is longer than 1000 bytes");
}

TEST(Framing, ABodyOfExactlyTheCapIsKept) {
  auto server = FakeServer::unix_socket();
  server->push(support::answer(support::http(200, std::string(1000, 'a'))));
  auto client = on_socket(server->socket_path());
  auto answer = client.send_once("GET", "/x", "", "", client.timing().read, true);
  ASSERT_TRUE(answer.ok());
  auto body = api::read_all(answer->body, 1000);
  ASSERT_TRUE(body.ok());
  EXPECT_EQ(body->size(), 1000u);
}

TEST(Resolve, PlainHttpKeepsOnlyLoopbackAndLocalhostTriesIpv4First) {
  auto v4 = [](const char* ip) {
    api::Resolved r;
    auto* in = reinterpret_cast<sockaddr_in*>(&r.address);
    in->sin_family = AF_INET;
    inet_pton(AF_INET, ip, &in->sin_addr);
    r.family = AF_INET;
    r.length = sizeof(sockaddr_in);
    return r;
  };
  auto v6 = [](const char* ip) {
    api::Resolved r;
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&r.address);
    in6->sin6_family = AF_INET6;
    inet_pton(AF_INET6, ip, &in6->sin6_addr);
    r.family = AF_INET6;
    r.length = sizeof(sockaddr_in6);
    return r;
  };
  auto local = api::in_order({v6("::1"), v4("127.0.0.1")}, "LocalHost", false);
  ASSERT_TRUE(local.ok());
  ASSERT_EQ(local->size(), 2u);
  EXPECT_EQ((*local)[0].family, AF_INET);
  auto outside = api::in_order({v4("10.0.0.2"), v6("2001:db8::1")}, "example.test", false);
  ASSERT_FALSE(outside.ok());
  EXPECT_EQ(outside.error().text, "plain http did not resolve to a loopback address");
  auto kept = api::in_order({v4("10.0.0.2")}, "example.test", true);
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(kept->size(), 1u);
  auto none = api::in_order({}, "example.test", true);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().text, "example.test names no address");
}

}  // namespace

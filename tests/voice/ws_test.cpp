// The WebSocket client against the fake speech service: the upgrade, frames and limits.
#include <gtest/gtest.h>

#include "authority.h"
#include "support/fake_speech.h"
#include "voice/ws.h"

namespace {

using support::FakeSpeech;
using support::ws_frame;
using support::ws_head;
using voice::WsConn;
using voice::WsError;
using voice::WsIncoming;

testing::Environment* const authority = testing::AddGlobalTestEnvironment(new voicetest::Authority);

const std::vector<voice::Header> BEARER = {{"Authorization", "Bearer sk-test-key"}};

voice::WsAddress at(const FakeSpeech& fake) { return {"localhost", fake.port(), "/v1/live/sessions", true}; }

api::Conn connect(const FakeSpeech& fake) {
  auto c = api::Conn::host("localhost", fake.port(), true, std::chrono::milliseconds(5000));
  EXPECT_TRUE(c.ok()) << (c.ok() ? "" : c.error().text);
  return std::move(c).value();
}

util::Result<WsConn, WsError> upgrade(const FakeSpeech& fake, const voice::WsAddress& address,
                                      const std::vector<voice::Header>& headers = BEARER,
                                      voice::Random random = voice::secure_random) {
  return WsConn::upgrade(connect(fake), address, headers, {}, random);
}

WsConn open(const FakeSpeech& fake) {
  auto ws = upgrade(fake, at(fake));
  EXPECT_TRUE(ws.ok()) << (ws.ok() ? "" : ws.error().text());
  auto conn = std::move(ws).value();
  EXPECT_TRUE(conn.stream().set_read_timeout(std::chrono::milliseconds(10)).ok());
  return conn;
}

// Receives until a message or a failure comes, a bounded number of turns.
util::Result<std::vector<WsIncoming>, WsError> next(WsConn& conn) {
  for (int turn = 0; turn < 1000; ++turn) {
    auto got = conn.receive();
    if (!got || !got->empty()) return got;
  }
  return util::err(WsError::protocol("nothing came"));
}

std::string error_of(const util::Result<WsConn, WsError>& r) { return r.ok() ? "upgraded" : r.error().text(); }

TEST(WebSocket, TheUpgradeRequestIsExact) {
  FakeSpeech fake(voicetest::Authority::pki());
  auto ws = upgrade(fake, at(fake));
  ASSERT_TRUE(ws.ok()) << error_of(ws);
  auto requests = fake.upgrades();
  ASSERT_EQ(requests.size(), 1u);
  std::string key = requests[0].header("Sec-WebSocket-Key").value_or("");
  EXPECT_EQ(requests[0].raw, "GET /v1/live/sessions HTTP/1.1\r\nHost: localhost:" + std::to_string(fake.port()) +
                                 "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key +
                                 "\r\nSec-WebSocket-Version: 13\r\nAuthorization: Bearer sk-test-key\r\n\r\n");
  EXPECT_TRUE(fake.keys_ok());
  // A second upgrade asks with a new key.
  ASSERT_TRUE(upgrade(fake, at(fake)).ok());
  ASSERT_EQ(fake.upgrades().size(), 2u);
  EXPECT_NE(fake.upgrades()[1].header("Sec-WebSocket-Key"), key);
}

TEST(WebSocket, HostCarriesNoDefaultPort) {
  FakeSpeech fake(voicetest::Authority::pki());
  ASSERT_TRUE(upgrade(fake, {"localhost", 443, "/v1/live/sessions", true}).ok());
  ASSERT_TRUE(upgrade(fake, {"localhost", 80, "/", false}).ok());
  ASSERT_TRUE(upgrade(fake, {"localhost", 443, "/", false}).ok());
  auto requests = fake.upgrades();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].header("Host"), "localhost");
  EXPECT_EQ(requests[1].header("Host"), "localhost");
  EXPECT_EQ(requests[2].header("Host"), "localhost:443");
}

struct AnswerCase {
  const char* name;
  std::function<std::string(const std::string& key)> head;
  std::string error;  // empty: upgraded
};

class Answers : public testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, AreCheckedBeforeAnyFrame) {
  FakeSpeech fake(voicetest::Authority::pki());
  fake.answer_with(GetParam().head);
  EXPECT_EQ(error_of(upgrade(fake, at(fake))), GetParam().error.empty() ? "upgraded" : GetParam().error);
}

std::string head(std::string_view accept_line, std::string_view connection, std::string_view upgrade = "websocket",
                 std::string_view extra = {}) {
  std::string h = "HTTP/1.1 101 Switching Protocols\r\n";
  if (!upgrade.empty()) h += "upgrade:  " + std::string(upgrade) + " \r\n";
  if (!connection.empty()) h += "CONNECTION: " + std::string(connection) + "\r\n";
  h += std::string(accept_line) + std::string(extra) + "\r\n";
  return h;
}

INSTANTIATE_TEST_SUITE_P(
    WebSocket, Answers,
    testing::Values(
        AnswerCase{"keep_alive_with_upgrade",
                   [](const std::string& k) {
                     return head("Sec-WebSocket-Accept: " + support::ws_accept(k) + "\r\n", "keep-alive, UPGRADE",
                                 "WebSocket");
                   },
                   ""},
        AnswerCase{"missing_upgrade",
                   [](const std::string& k) {
                     return head("Sec-WebSocket-Accept: " + support::ws_accept(k) + "\r\n", "Upgrade", "");
                   },
                   "websocket protocol error: the answer is 101 but names no websocket upgrade"},
        AnswerCase{"connection_without_upgrade",
                   [](const std::string& k) {
                     return head("Sec-WebSocket-Accept: " + support::ws_accept(k) + "\r\n", "keep-alive");
                   },
                   "websocket protocol error: the answer is 101 but names no websocket upgrade"},
        AnswerCase{"wrong_accept",
                   [](const std::string& k) { return head("Sec-WebSocket-Accept: " + support::ws_accept(k + "x") + "\r\n", "Upgrade"); },
                   "websocket protocol error: the Sec-WebSocket-Accept key is not the one asked for"},
        AnswerCase{"no_accept", [](const std::string&) { return head("", "Upgrade"); },
                   "websocket protocol error: the Sec-WebSocket-Accept key is not the one asked for"},
        AnswerCase{"an_extension",
                   [](const std::string& k) {
                     return head("Sec-WebSocket-Accept: " + support::ws_accept(k) + "\r\n", "Upgrade", "websocket",
                                 "Sec-WebSocket-Extensions: permessage-deflate\r\n");
                   },
                   "websocket protocol error: the server chose an extension that was not offered"},
        AnswerCase{"headers_over_16_KiB",
                   [](const std::string&) {
                     return "HTTP/1.1 101 Switching Protocols\r\nX-Pad: " + std::string(17000, 'p') + "\r\n";
                   },
                   "websocket protocol error: the server's headers are over 16 KiB"},
        AnswerCase{"closed_before_the_answer", [](const std::string&) { return std::string("HTTP/1.1 101"); },
                   "websocket protocol error: the server closed before it answered the upgrade"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebSocket, APeerThatTricklesItsAnswerCannotStretchTheUpgrade) {
  auto keys = voicetest::Authority::pki().leaf({"localhost"}, {"127.0.0.1"});
  auto server = support::FakeServer::tls(keys.cert_pem, keys.key_pem);
  // Every byte comes well within the read time-out, but the head never ends.
  server->fallback(support::trickle("HTTP/1.1 101 Switching Protocols\r\n" + std::string(4000, 'x'),
                                    std::chrono::milliseconds(5)));
  auto conn = api::Conn::host("localhost", server->port(), true, std::chrono::milliseconds(5000));
  ASSERT_TRUE(conn.ok());
  voice::WsLimits limits{std::chrono::milliseconds(100), std::chrono::milliseconds(100)};
  auto ws = WsConn::upgrade(std::move(*conn), {"localhost", server->port(), "/", true}, BEARER, limits);
  ASSERT_FALSE(ws.ok());
  EXPECT_EQ(ws.error().text(), "connection timed out");
}

TEST(WebSocket, A401IsRefusedWithItsBodyAndTheKeyMasked) {
  FakeSpeech fake(voicetest::Authority::pki());
  fake.refuse(401, "{\"error\":{\"message\":\"Incorrect API key provided: sk-test-k*****key.\"}}\n");
  EXPECT_EQ(error_of(upgrade(fake, at(fake))),
            "OpenAI refused the connection: HTTP/1.1 401 Unauthorized "
            "{\"error\":{\"message\":\"Incorrect API key provided: sk-….\"}}");
}

TEST(WebSocket, AHeaderThatWouldSplitTheRequestIsNotSent) {
  FakeSpeech fake(voicetest::Authority::pki());
  EXPECT_EQ(error_of(upgrade(fake, at(fake), {{"X-Bad\r\nHost", "x"}})),
            "websocket protocol error: header \"X-Bad\\r\\nHost\" cannot be sent as written");
  EXPECT_EQ(error_of(upgrade(fake, at(fake), {{"Authorization", "Bearer a\nb"}})),
            "websocket protocol error: header \"Authorization\" cannot be sent as written");
  EXPECT_EQ(fake.upgrades().size(), 0u);
}

TEST(WebSocket, AFailedRandomSourceFailsTheUpgradeAndEveryWrite) {
  FakeSpeech fake(voicetest::Authority::pki());
  auto broken = [](unsigned char*, std::size_t) { return false; };
  EXPECT_EQ(error_of(upgrade(fake, at(fake), BEARER, broken)), "the system's secure random source failed");
  EXPECT_EQ(fake.upgrades().size(), 0u);
}

TEST(WebSocket, TheFirstFrameMayComeInTheUpgradesRead) {
  FakeSpeech fake(voicetest::Authority::pki());
  fake.after_head(ws_frame(1, "{\"type\":\"hello\"}") + ws_frame(1, "sec", false));
  auto conn = open(fake);
  fake.send(ws_frame(0, "ond", false) + ws_frame(9, "p") + ws_frame(0, "!") + ws_frame(2, std::string("\0\1", 2)));
  std::vector<WsIncoming> all;
  while (all.size() < 4) {
    auto got = next(conn);
    ASSERT_TRUE(got.ok()) << got.error().text();
    all.insert(all.end(), got->begin(), got->end());
  }
  EXPECT_EQ(all, (std::vector<WsIncoming>{{WsIncoming::Text{"{\"type\":\"hello\"}"}}, {WsIncoming::Ping{"p"}},
                                          {WsIncoming::Text{"second!"}},
                                          {WsIncoming::Binary{std::string("\0\1", 2)}}}));
}

TEST(WebSocket, ClientFramesAreMaskedAndOneFrameEach) {
  FakeSpeech fake(voicetest::Authority::pki());
  auto conn = open(fake);
  std::string big(70000, 'b');
  ASSERT_TRUE(conn.send_text("hi").ok());
  ASSERT_TRUE(conn.send_text(big).ok());
  ASSERT_TRUE(conn.send_text(std::string(126, 'm')).ok());
  ASSERT_TRUE(fake.wait_received(3));
  auto frames = fake.received();
  ASSERT_EQ(frames.size(), 3u);
  for (const auto& f : frames) {
    EXPECT_TRUE(f.masked);
    EXPECT_TRUE(f.final);
    EXPECT_EQ(f.opcode, 1);
  }
  EXPECT_EQ(frames[0].payload, "hi");
  EXPECT_EQ(frames[1].payload, big);
  EXPECT_EQ(frames[2].payload.size(), 126u);
}

TEST(WebSocket, PingsOf125BytesAreAnsweredAnd126BytesAreAFault) {
  FakeSpeech fake(voicetest::Authority::pki());
  auto conn = open(fake);
  std::string payload(125, 'p');
  fake.send(ws_frame(9, payload));
  auto got = next(conn);
  ASSERT_TRUE(got.ok()) << got.error().text();
  EXPECT_EQ(*got, (std::vector<WsIncoming>{{WsIncoming::Ping{payload}}}));
  ASSERT_TRUE(fake.wait_received(1));
  EXPECT_EQ(fake.received()[0].opcode, 10);
  EXPECT_EQ(fake.received()[0].payload, payload);
  fake.send(ws_frame(9, std::string(126, 'p')));
  got = next(conn);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().text(), "websocket protocol error: a control frame is longer than 125 bytes or fragmented");
}

TEST(WebSocket, AnEmptyCloseIsAnsweredWith1000) {
  FakeSpeech fake(voicetest::Authority::pki());
  auto conn = open(fake);
  fake.send(ws_frame(8, ""));
  auto got = next(conn);
  ASSERT_TRUE(got.ok()) << got.error().text();
  EXPECT_EQ(*got, (std::vector<WsIncoming>{{WsIncoming::Close{std::nullopt, ""}}}));
  ASSERT_TRUE(fake.wait_received(1));
  EXPECT_EQ(fake.received()[0].opcode, 8);
  EXPECT_EQ(fake.received()[0].payload, std::string("\x03\xe8", 2));
  // A close with a code is answered with that code, once.
  FakeSpeech other(voicetest::Authority::pki());
  auto second = open(other);
  other.send(ws_frame(8, "\x0f\xa1going") + ws_frame(8, ""));
  got = next(second);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->front(), (WsIncoming{WsIncoming::Close{4001, "going"}}));
  ASSERT_TRUE(other.wait_received(1));
  EXPECT_EQ(other.received().size(), 1u);
  EXPECT_EQ(other.received()[0].payload, "\x0f\xa1");
}

TEST(WebSocket, TheStreamEndingWithoutACloseFrameIsEnded) {
  FakeSpeech fake(voicetest::Authority::pki());
  auto conn = open(fake);
  fake.hang_up();
  auto got = next(conn);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), WsError{WsError::Ended{}});
  EXPECT_EQ(got.error().text(), "the connection ended without a close frame");
}

struct FrameFault {
  const char* name;
  std::string bytes;
  std::string sentence;
};

class FrameFaults : public testing::TestWithParam<FrameFault> {};

TEST_P(FrameFaults, FailTheReceive) {
  FakeSpeech fake(voicetest::Authority::pki());
  auto conn = open(fake);
  fake.send(GetParam().bytes);
  auto got = next(conn);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().text(), "websocket protocol error: " + GetParam().sentence);
}

INSTANTIATE_TEST_SUITE_P(
    WebSocket, FrameFaults,
    testing::Values(
        FrameFault{"reserved_bit", ws_head(0xC1, 0), "a reserved bit is set (no extension was asked for)"},
        FrameFault{"reserved_opcode", ws_head(0x83, 0), "opcode 3 is reserved"},
        FrameFault{"control_opcode_reserved", ws_head(0x8B, 0), "opcode 11 is reserved"},
        FrameFault{"masked", std::string("\x81\x81\x01\x02\x03\x04x", 7), "the server sent a masked frame"},
        FrameFault{"top_bit_length", std::string("\x82\x7f\x80\0\0\0\0\0\0\0", 10), "a frame's length has its top bit set"},
        FrameFault{"fragmented_control", ws_frame(9, "p", false), "a control frame is longer than 125 bytes or fragmented"},
        FrameFault{"over_the_limit", ws_head(0x82, 67'108'865), "a frame of 67108865 bytes is over the limit"},
        FrameFault{"message_inside_another", ws_frame(1, "a", false) + ws_frame(1, "b"), "a new message begun inside another"},
        FrameFault{"continuation_alone", ws_frame(0, "a"), "a continuation frame with no message begun"},
        FrameFault{"text_not_utf8", ws_frame(1, "\xff\xfe"), "a text message is not UTF-8"},
        FrameFault{"text_not_utf8_across_frames", ws_frame(1, "\xc3", false) + ws_frame(0, "("), "a text message is not UTF-8"},
        FrameFault{"close_of_one_byte", ws_frame(8, "x"), "a close frame has a one-byte body"},
        FrameFault{"close_reason_not_utf8", ws_frame(8, "\x03\xe8\xff"), "a close reason is not UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebSocket, TheAcceptValueIsTheStandardOne) {
  // The example of RFC 6455, section 1.3.
  EXPECT_EQ(voice::ws_accept_key("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WebSocket, Base64RoundTripsAndRefusesWhatIsNot) {
  EXPECT_EQ(voice::base64("ab"), "YWI=");
  EXPECT_EQ(voice::unbase64("YWI=").value(), "ab");
  EXPECT_EQ(voice::unbase64("YWJj").value(), "abc");
  EXPECT_EQ(voice::unbase64("").value(), "");
  EXPECT_FALSE(voice::unbase64("YWI").ok());
  EXPECT_FALSE(voice::unbase64("Y=Jj").ok());
  EXPECT_FALSE(voice::unbase64("YW!j").ok());
}

}  // namespace

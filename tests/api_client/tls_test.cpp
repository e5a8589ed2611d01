// TLS with a certificate authority made for the run: trusted, untrusted and wrong names.
#include <gtest/gtest.h>

#include <fstream>

#include "api/edge.h"
#include "api/plain.h"
#include "helpers.h"
#include "support/authority.h"
#include "support/fake_identity.h"
#include "support/pki.h"
#include "support/relay.h"

namespace {

using namespace cabtest;
using support::FakeYard;
using support::Pki;

using support::Authority;

testing::Environment* const authority = testing::AddGlobalTestEnvironment(new Authority);

TEST(Tls, ATrustedCertificateForTheNameOrTheAddressIsTaken) {
  auto keys = Authority::pki().leaf({"localhost"}, {"127.0.0.1"});
  auto yard = FakeYard::tls(keys.cert_pem, keys.key_pem, "/edge");
  yard->result("Head", "12");
  for (const char* host : {"localhost", "127.0.0.1"}) {
    auto head = at(yard->address(host)).head();
    ASSERT_TRUE(head.ok()) << host << ": " << head.error().to_string();
    EXPECT_EQ(*head, 12u);
  }
  auto requests = yard->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/edge/user/call/Head");
  EXPECT_EQ(requests[0].header("Host"), "localhost:" + std::to_string(yard->server().port()));
}

struct Refused {
  const char* name;
  bool self_signed;
  std::vector<std::string> dns;
  std::vector<std::string> ips;
  const char* host;
  support::Dates dates = support::Dates::current();
  const char* why = "";  // what the refusal says of the certificate
};

support::Dates days(int from, int until) {
  auto now = std::chrono::system_clock::now();
  return {now + std::chrono::hours(24 * from), now + std::chrono::hours(24 * until)};
}

class TlsRefused : public testing::TestWithParam<Refused> {};

TEST_P(TlsRefused, TheCallNeverReachesTheYard) {
  const Refused& c = GetParam();
  auto keys = c.self_signed ? Pki::self_signed(c.dns, c.ips) : Authority::pki().leaf(c.dns, c.ips, c.dates);
  auto yard = FakeYard::tls(keys.cert_pem, keys.key_pem);
  yard->result("Head", "12");
  auto head = at(yard->address(c.host)).head();
  ASSERT_FALSE(head.ok());
  EXPECT_TRUE(head.error().is<api::Error::Down>());
  EXPECT_NE(head.error().to_string().find(std::string("the certificate was refused: ") + c.why), std::string::npos)
      << head.error().to_string();
  EXPECT_EQ(yard->server().count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, TlsRefused,
                         testing::Values(Refused{"untrusted", true, {"localhost"}, {"127.0.0.1"}, "localhost"},
                                         Refused{"wrong_name", false, {"other.test"}, {}, "localhost"},
                                         Refused{"wrong_address", false, {"localhost"}, {"127.0.0.2"}, "127.0.0.1"},
                                         Refused{"expired", false, {"localhost"}, {}, "localhost", days(-30, -1),
                                                 "certificate has expired"},
                                         Refused{"not_yet_valid", false, {"localhost"}, {}, "localhost", days(1, 30),
                                                 "certificate is not yet valid"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every byte its own TLS record, each within the read limit: the head is still due by it.
TEST(Tls, AnAnswerHeadTrickledOverTlsEndsAtTheReadLimit) {
  auto keys = Authority::pki().leaf({"localhost"}, {});
  auto server = support::FakeServer::tls(keys.cert_pem, keys.key_pem);
  server->fallback(support::trickle(support::http(200, R"({"result":12})", "X-Pad: " + std::string(200, 'p') + "\r\n"),
                                    std::chrono::milliseconds(5)));
  LogCapture log;
  auto head = at("https://localhost:" + std::to_string(server->port())).head();
  ASSERT_FALSE(head.ok());
  EXPECT_EQ(head.error().to_string(), "the yard is slow to answer; trying again");
}

// A proxy that hands on the server's handshake a byte a millisecond: every wait is within
// the read limit, but the handshake as a whole is not.
TEST(Tls, AHandshakeTrickledThroughAProxyEndsAtTheReadLimit) {
  auto keys = Authority::pki().leaf({"localhost"}, {});
  auto server = support::FakeServer::tls(keys.cert_pem, keys.key_pem);
  server->fallback(support::answer(support::http(200, R"({"result":12})")));
  support::Relay slow(server->port(), std::chrono::milliseconds(1));
  LogCapture log;
  auto head = at("https://localhost:" + std::to_string(slow.port())).head();
  ASSERT_FALSE(head.ok());
  EXPECT_EQ(head.error().to_string(), "the yard is slow to answer; trying again");
  EXPECT_EQ(server->count(), 0u);
}

TEST(Tls, SignInWorksOverTls) {
  auto keys = Authority::pki().leaf({"localhost"}, {});
  auto identity = support::FakeIdentity::tls(keys.cert_pem, keys.key_pem);
  identity->account("ann@example.test", "pw", R"({"email":"ann@example.test","handle":"ann"})");
  auto in = api::sign_in(address(identity->address("localhost")), "ann@example.test", "pw");
  ASSERT_TRUE(in.ok()) << in.error().to_string();
  EXPECT_EQ(in->handle, "ann");
}

TEST(Tls, ADownloadIsNeverSentOnFromHttpsToPlainHttp) {
  auto plain = support::FakeServer::tcp();
  plain->fallback(support::answer(support::http(200, "bytes")));
  auto keys = Authority::pki().leaf({"localhost"}, {});
  auto secure = support::FakeServer::tls(keys.cert_pem, keys.key_pem);
  secure->fallback(support::answer(support::http(
      302, "", "Location: http://127.0.0.1:" + std::to_string(plain->port()) + "/file\r\n")));
  auto r = api::download("https://localhost:" + std::to_string(secure->port()) + "/file", 100);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().to_string(), "the yard answered what cabwright cannot read: the file is sent on to http://127.0.0.1:" +
                                       std::to_string(plain->port()) + ", which is not https");
  EXPECT_EQ(plain->count(), 0u);
}

TEST(Tls, APeerThatHasGoneWhileTheRequestIsWrittenIsAnErrorNotTheProcessEnding) {
  auto keys = Authority::pki().leaf({"localhost"}, {});
  auto yard = FakeYard::tls(keys.cert_pem, keys.key_pem);
  yard->server().close_at_once(true);
  api::Timing t = fast();
  t.write = api::Millis(5000);
  t.read = api::Millis(5000);
  auto client = at(yard->address("localhost"), "dev", std::nullopt, {}, t);
  auto r = client.put_blob(std::string(8 << 20, 'x'));
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error().is<api::Error::Down>()) << r.error().to_string();
}

}  // namespace

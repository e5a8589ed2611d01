// Why a yard cannot be followed, and who the operator is at a yard on this machine.
#include <gtest/gtest.h>

#include "helpers.h"
#include "session/trouble.h"

namespace {

using namespace cabtest;
using session::Trouble;
using support::FakeYard;

api::IoError refused_io() { return api::IoError{api::IoError::Kind::Refused, "Connection refused"}; }

struct WordCase {
  const char* name;
  Trouble trouble;
  std::string sentence;
  std::string word;
};

class Words : public testing::TestWithParam<WordCase> {};

TEST_P(Words, EachTroubleHasItsSentenceAndWord) {
  EXPECT_EQ(GetParam().trouble.to_string(), GetParam().sentence);
  EXPECT_EQ(GetParam().trouble.word(), GetParam().word);
  EXPECT_EQ(GetParam().trouble.told(false), GetParam().sentence);
}

const std::string CANNOT = "The yard is there, but cabwright cannot read it: ";

INSTANTIATE_TEST_SUITE_P(
    Cases, Words,
    testing::Values(
        WordCase{"down", Trouble::from(api::Error::Down{refused_io()}),
                 "No yard: nothing answers at the yard's socket (Connection refused). Any shuntr command that reads the "
                 "yard starts its server: shuntr status",
                 "nothing answers"},
        WordCase{"address_down", Trouble(Trouble::AddressDown{refused_io()}),
                 "No yard: nothing answers at the yard's address (Connection refused). Its listener, and what stands in "
                 "front of it, are the yard's operator's to start.",
                 "nothing answers"},
        WordCase{"slow_retrying", Trouble::from(api::Error::Slow{true, true}),
                 "The yard is slow to answer: it did not answer in time. The window tries again shortly.", "slow to answer"},
        WordCase{"slow_nothing_sent", Trouble::from(api::Error::Slow{false, false}),
                 "The yard is slow to answer: it did not answer in time. The window tries again shortly.", "slow to answer"},
        WordCase{"away", Trouble::from(api::refused("away", "x")), "The yard is away. The window tries again shortly.",
                 "slow to answer"},
        WordCase{"busy", Trouble::from(api::refused("busy", "x")), "The yard is busy. The window tries again shortly.",
                 "busy"},
        WordCase{"busy_in_capitals", Trouble::from(api::refused("Busy", "too much")), CANNOT + "too much",
                 "cannot be read"},
        WordCase{"no_answer", Trouble::from(api::refused("no_answer", "x")),
                 "The yard gave no answer in time. The window tries again shortly.", "slow to answer"},
        WordCase{"other_refusal", Trouble::from(api::refused("error", "no such method: Flows")),
                 CANNOT + "no such method: Flows", "cannot be read"},
        WordCase{"unreadable", Trouble::from(api::Error::Unreadable{"Head: odd"}),
                 CANNOT + "the yard answered what cabwright cannot read: Head: odd", "cannot be read"},
        WordCase{"quiet", Trouble::from(api::Error::Quiet{}), CANNOT + "the yard's stream said nothing for a while",
                 "cannot be read"},
        WordCase{"gateway", Trouble::from(api::Error::Gateway{}),
                 "A gateway turned the window's request away (401), which does not mean this device is out. The window "
                 "tries again shortly.",
                 "gateway refused"},
        WordCase{"no_yard", Trouble::from(api::Error::NoYard{}),
                 "Nothing of a yard is under /user/ at this address: the yard has no device any more, or the address is "
                 "not a yard's listener. Pair this device again, with a code the yard's operator opens: shuntr user "
                 "device pair <user> <device>",
                 "pair again"},
        WordCase{"no_user", Trouble(Trouble::NoUser{"ann"}),
                 "ann is no user of this yard, and the yard names no operator. The operator adds one: shuntr user add ann",
                 "no user here"},
        WordCase{"no_user_empty", Trouble(Trouble::NoUser{""}),
                 " is no user of this yard, and the yard names no operator. The operator adds one: shuntr user add ",
                 "no user here"},
        WordCase{"not_let_in", Trouble::from(api::Error::NotLetIn{}),
                 "This device is no longer let in: the yard refuses its token. Its operator removed the device, or the "
                 "token is not this yard's. Pair it again, with a code the operator opens: shuntr user device pair "
                 "<user> <device>",
                 "pair again"},
        WordCase{"signed_out", Trouble::from(api::Error::SignedOut{}),
                 "This session is no longer signed in: the edge refuses its token. It was revoked, or is not this "
                 "edge's. Sign in to this hosted yard again.",
                 "sign in again"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Told, AMembersYardReadsTwoCasesDifferently) {
  EXPECT_EQ(Trouble::from(api::Error::NoYard{}).told(true),
            "Nothing of a yard is under /user/ at this address: the yard has no device any more, or the address is not "
            "a yard's listener. Pair this device again from the yard's card, in your own session.");
  EXPECT_EQ(Trouble::from(api::Error::NotLetIn{}).told(true),
            "This device is no longer let in: the yard refuses its token, or your access was removed. Pair this device "
            "again from the yard's card, in your own session.");
  Trouble signed_out = Trouble::from(api::Error::SignedOut{});
  EXPECT_EQ(signed_out.told(true), signed_out.to_string());
}

struct Who : testing::Test {
  std::unique_ptr<FakeYard> yard = FakeYard::socket();
  api::Client client = on_socket(yard->server().socket_path());
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& b : yard->bodies("GetUser")) out.push_back(b);
    return out;
  }
};

TEST_F(Who, TheLoginNamesUserComesFirst) {
  yard->result("GetUser", R"({"name":"ann","cursor":4})");
  auto user = session::who(client, "ann");
  ASSERT_TRUE(user.ok());
  EXPECT_EQ(user->cursor, 4u);
  EXPECT_TRUE(yard->bodies("Settings").empty());
}

TEST_F(Who, AnUnknownLoginFallsBackOnTheOperator) {
  yard->handle("GetUser", [](const support::Request& r, support::Peer& peer) {
    if (r.body == R"({"name":"root"})") {
      peer.write(support::envelope(R"({"result":{"name":"root"}})"));
    } else {
      peer.write(support::envelope(R"({"error":{"code":"not-found","message":"no such user"}})"));
    }
  });
  yard->result("Settings", R"({"operator":"root"})");
  auto user = session::who(client, "ann");
  ASSERT_TRUE(user.ok());
  EXPECT_EQ(user->name, "root");
  EXPECT_EQ(names(), (std::vector<std::string>{R"({"name":"ann"})", R"({"name":"root"})"}));
}

TEST_F(Who, AnEmptyLoginGoesStraightToTheOperator) {
  yard->result("GetUser", R"({"name":"root"})");
  yard->result("Settings", R"({"operator":"root"})");
  auto user = session::who(client, "");
  ASSERT_TRUE(user.ok());
  EXPECT_EQ(names(), (std::vector<std::string>{R"({"name":"root"})"}));
}

TEST_F(Who, TheLoginThatIsAlsoTheOperatorIsAskedForOnce) {
  yard->refuse("GetUser", "not-found", "no such user");
  yard->result("Settings", R"({"operator":"ann"})");
  auto user = session::who(client, "ann");
  ASSERT_FALSE(user.ok());
  EXPECT_EQ(user.error(), Trouble(Trouble::NoUser{"ann"}));
  EXPECT_EQ(names().size(), 1u);
}

TEST_F(Who, AYardWithoutAnOperatorNamesTheLogin) {
  yard->refuse("GetUser", "not-found", "no such user");
  yard->result("Settings", R"({"operator":""})");
  auto user = session::who(client, "ann");
  ASSERT_FALSE(user.ok());
  EXPECT_EQ(user.error().to_string(),
            "ann is no user of this yard, and the yard names no operator. The operator adds one: shuntr user add ann");
}

TEST_F(Who, AnOperatorTheYardDoesNotKnowStillNamesTheLogin) {
  yard->refuse("GetUser", "not-found", "no such user");
  yard->result("Settings", R"({"operator":"root"})");
  auto user = session::who(client, "ann");
  ASSERT_FALSE(user.ok());
  EXPECT_EQ(user.error(), Trouble(Trouble::NoUser{"ann"}));
}

TEST_F(Who, AYardThatDoesNotAnswerIsTheTroubleAndTheSettingsAreNotRead) {
  yard->handle("GetUser", [](const support::Request&, support::Peer&) {});
  auto user = session::who(client, "ann");
  ASSERT_FALSE(user.ok());
  const auto* call = user.error().get<Trouble::Call>();
  ASSERT_NE(call, nullptr);
  EXPECT_TRUE(call->error.is<api::Error::Down>());
  EXPECT_TRUE(yard->bodies("Settings").empty());
}

TEST_F(Who, ARefusalOtherThanNotFoundIsTheTrouble) {
  yard->refuse("GetUser", "error", "the users are resting");
  auto user = session::who(client, "ann");
  ASSERT_FALSE(user.ok());
  EXPECT_EQ(user.error().to_string(), CANNOT + "the users are resting");
}

}  // namespace

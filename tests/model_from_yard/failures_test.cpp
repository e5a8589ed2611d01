#include <gtest/gtest.h>

#include "model/teammates.h"
#include "support.h"

namespace model {
namespace {

Failure refused(std::string message, std::string code = "error") {
  Failure f;
  f.kind = Failure::Case::Refused;
  f.code = std::move(code);
  f.message = message;
  f.sentence = std::move(message);
  return f;
}

Failure slow(bool retrying, bool sent) {
  Failure f;
  f.kind = Failure::Case::Slow;
  f.retrying = retrying;
  f.sent = sent;
  f.sentence = "the yard is slow";
  return f;
}

Failure down() {
  Failure f;
  f.sentence = "the yard does not answer (refused)";
  return f;
}

Model model_of() { return Model::of(test::yard_state(), {}); }

TEST(PairingFailures, OpenAndCloseLines) {
  struct Case {
    Failure f;
    std::string opened, ended;
    bool reread;
  };
  std::vector<Case> cases = {
      {down(), "the yard did not answer; read the pairing again", "the yard did not answer; read the pairing again",
       true},
      {slow(false, true), "the yard did not answer; read the pairing again",
       "the yard did not answer; read the pairing again", true},
      {refused("gone", "no_answer"), "the yard did not answer; read the pairing again",
       "the yard did not answer; read the pairing again", true},
      {slow(false, false), "the yard did not answer; nothing was opened. Open it again.",
       "the yard did not answer; nothing was ended. End it again.", false},
      {slow(true, true), "not opened: the yard is slow", "not ended: the yard is slow", false},
      {refused("no pairing\u2028here"), "not opened: no pairinghere", "not ended: no pairinghere", false},
  };
  for (const Case& c : cases) {
    Model m = model_of();
    Effects e = m.pairing_open_failed(c.f);
    EXPECT_EQ(m.pairing_notice, c.opened);
    EXPECT_EQ(e, c.reread ? Effects{Effect::Pairing{}} : Effects{});
    e = m.pairing_close_failed(c.f);
    EXPECT_EQ(m.pairing_notice, c.ended);
    EXPECT_EQ(e, c.reread ? Effects{Effect::Pairing{}} : Effects{});
  }
}

TEST(ReadFailures, NotOfferedEmptiesOtherwiseTheNoticeTells) {
  Model m = model_of();
  m.grants = {api::SourceGrant{}};
  m.grants_failed(refused("something broke"));
  EXPECT_EQ(m.notice, "the grants could not be read: something broke");
  EXPECT_EQ(m.grants.size(), 1u);
  m.grants_failed(refused("the operator's grant list is not read over the link, ask locally"));
  EXPECT_TRUE(m.grants.empty());
  EXPECT_TRUE(m.grants_unread);
  EXPECT_EQ(m.read_grants(m.grants_unread), Effects{});
  m.grants_failed(refused("no such method: SourceGrants"));
  EXPECT_TRUE(m.no_grants);
  m.on_grants({api::SourceGrant{}});
  EXPECT_FALSE(m.no_grants);
  EXPECT_FALSE(m.grants_unread);

  m.teammates = {api::Teammate{}};
  m.teammates_failed(down());
  EXPECT_EQ(m.notice, "the teammates could not be read: the yard does not answer (refused)");
  EXPECT_EQ(m.teammates.size(), 1u);
  m.teammates_failed(refused("no such method"));
  EXPECT_TRUE(m.teammates.empty());
  EXPECT_TRUE(m.no_teammates);
  m.on_teammates({});
  EXPECT_FALSE(m.no_teammates);

  m.pairing = api::DevicePairing{};
  m.pairing_failed(refused("no such method"));
  EXPECT_FALSE(m.pairing.has_value());
  EXPECT_TRUE(m.no_pairing);
}

TEST(TelemetryFailures, RefusalsOfTheSwitch) {
  struct Case {
    std::string message;
    bool no_telemetry, refused_change, taken;
    std::optional<std::string> notice;
  };
  std::vector<Case> cases = {
      {"no such method", true, false, true, std::nullopt},
      {"the telemetry switch is not read over the link", true, false, true, std::nullopt},
      {"the telemetry switch is not changed over the link", true, false, true, std::nullopt},
      {"the telemetry switch is taken over https only", false, true, true, std::nullopt},
      {"disk full", false, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    Model m = model_of();
    m.telemetry = api::TelemetryPreview{};
    EXPECT_EQ(m.telemetry_set_refused(refused(c.message)), c.taken) << c.message;
    EXPECT_EQ(m.no_telemetry, c.no_telemetry) << c.message;
    EXPECT_EQ(m.telemetry_refused, c.refused_change) << c.message;
    EXPECT_EQ(m.telemetry.has_value(), !c.no_telemetry) << c.message;
  }
  Model m = model_of();
  m.telemetry = api::TelemetryPreview{};
  m.telemetry_failed(refused("disk full"));
  EXPECT_FALSE(m.telemetry.has_value());
  EXPECT_EQ(m.telemetry_notice, "the telemetry switch could not be read: disk full");
  EXPECT_FALSE(m.no_telemetry);
  EXPECT_EQ(Model::read_telemetry(true), Effects{});
  EXPECT_EQ(Model::read_telemetry(false), Effects{Effect::Telemetry{}});
}

TEST(Pairing, OfferedOnlyToTheOperatorOnThisMachine) {
  Model m = model_of();
  EXPECT_FALSE(m.pair_offered());
  m.local = true;
  EXPECT_TRUE(m.pair_offered());
  m.operator_.clear();
  m.who.clear();
  EXPECT_FALSE(m.pair_offered());
}

}  // namespace
}  // namespace model

#include <gtest/gtest.h>

#include "model/teammates.h"

namespace model {
namespace {

const FixedZone utc{std::chrono::seconds(0)};

api::Teammate teammate(std::vector<std::pair<std::string, std::string>> devices, std::string by = "",
                       std::string at = "") {
  api::Teammate t;
  t.name = "ann";
  for (auto& [name, used] : devices) {
    api::TeammateDevice d;
    d.name = name;
    d.last_used = used;
    t.devices.push_back(d);
  }
  t.invited_by = std::move(by);
  t.invited_at = std::move(at);
  return t;
}

TEST(TeammateWords, StateInvitationSummary) {
  EXPECT_EQ(teammate_state(teammate({}), utc), "waiting");
  EXPECT_EQ(teammate_state(teammate({{"phone", "never"}}), utc), "paired: phone");
  EXPECT_EQ(teammate_state(teammate({{"phone", "2026-01-02T03:04:05Z"}, {"pad\u2028", ""}}), utc),
            "paired: phone, last used 2 Jan 03:04, pad");
  EXPECT_EQ(teammate_invited(teammate({}, "bo", "2026-01-02T03:04:05Z"), utc), "invited by bo, 2 Jan 03:04");
  EXPECT_EQ(teammate_invited(teammate({}, "bo"), utc), "invited by bo");
  EXPECT_EQ(teammate_invited(teammate({}, "", "2026-01-02T03:04:05Z"), utc), "invited 2 Jan 03:04");
  EXPECT_EQ(teammate_invited(teammate({}), utc), "invite not kept");
  EXPECT_EQ(teammates_summary({}), "0 teammates: 0 paired, 0 waiting.");
  EXPECT_EQ(teammates_summary({teammate({})}), "1 teammate: 0 paired, 1 waiting.");
  EXPECT_EQ(teammates_summary({teammate({}), teammate({{"p", ""}})}), "2 teammates: 1 paired, 1 waiting.");
  api::Uninvited u;
  u.bead = "cab-9";
  u.ask = 2;
  EXPECT_EQ(uninvited_line("bo", u), "removal of bo filed on cab-9 ask 2");
}

TEST(TelemetryWords, SwitchBatchAndNextRequest) {
  api::TelemetryPreview p;
  EXPECT_EQ(telemetry_state(p), "off \u2014 nothing is sent");
  p.telemetry = "ON";
  EXPECT_EQ(telemetry_state(p), "off \u2014 nothing is sent");
  p.telemetry = "on";
  EXPECT_EQ(telemetry_state(p), "on");
  p.since = "2026-01-01";
  EXPECT_EQ(telemetry_state(p), "on (since 2026-01-01)");
  for (auto [reason, words] : std::vector<std::pair<std::string, std::string>>{
           {"attempted", "no batch available until the next UTC day"},
           {"empty", "no batch available: nothing to send"},
           {"off", "no batch available until telemetry is enabled"},
           {"", "no batch available: no install id (run shuntr telemetry on again)"},
           {"Empty", "no batch available: no install id (run shuntr telemetry on again)"}})
    EXPECT_EQ(telemetry_no_batch(reason), words);
  p.sending_day = "2026-01-03";
  EXPECT_EQ(telemetry_next_request(p), "sending day 2026-01-03 (UTC); no eligible source days");
  p.source_days = {"d1"};
  EXPECT_EQ(telemetry_next_request(p), "sending day 2026-01-03 (UTC); source day d1");
  p.source_days = {"d1", "d2", "d3"};
  EXPECT_EQ(telemetry_next_request(p), "sending day 2026-01-03 (UTC); source days d1..d3");
  EXPECT_FALSE(telemetry_payload(p).has_value());
  p.request = json::Value::object({{"a", 1}, {"b", json::Value::array({true})}});
  EXPECT_EQ(*telemetry_payload(p), "{\n  \"a\": 1,\n  \"b\": [\n    true\n  ]\n}");
}

}  // namespace
}  // namespace model

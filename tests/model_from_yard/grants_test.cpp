#include <gtest/gtest.h>

#include "model/grants.h"
#include "model/model.h"

namespace model {
namespace {

const FixedZone utc{std::chrono::seconds(0)};

api::SourceGrant grant(std::string source, std::vector<std::string> calls, std::string crew = "",
                       std::string group = "", std::string as = "") {
  api::SourceGrant g;
  g.source = std::move(source);
  g.calls = std::move(calls);
  g.crew = std::move(crew);
  g.group = std::move(group);
  g.as = std::move(as);
  return g;
}

TEST(GrantSummary, CountsAndPlurals) {
  EXPECT_EQ(grant_summary({}),
            "0 calls granted of 0 sources to 0 holders: 0 may change something outside the yard, 0 calls as a user.");
  EXPECT_EQ(grant_summary({grant("gh", {"read", "merge"}, "cy")}),
            "2 calls granted of 1 source to 1 holder: 1 may change something outside the yard, 0 calls as a user.");
  // The person a holder acts as does not make another holder.
  EXPECT_EQ(grant_summary({grant("gh", {"read"}, "", "ops"), grant("gh", {"read"}, "", "ops", "ann")}),
            "2 calls granted of 1 source to 1 holder: 0 may change something outside the yard, 1 call as a user.");
}

TEST(GrantCalls, KindsAndWarnings) {
  api::SourceGrant g = grant("gh", {"read", "list", "merge"}, "cy");
  g.kinds["read"] = "update";
  g.kinds["list"] = "read";
  g.kinds["merge"] = "other";
  EXPECT_EQ(grant_call_kind(g, "read"), "update");
  EXPECT_EQ(grant_call_kind(g, "list"), "read");
  EXPECT_EQ(grant_call_kind(g, "merge"), "update");
  EXPECT_EQ(grant_call_kind(grant("gh", {}), "read"), "read");
  EXPECT_TRUE(grant_weight_lines("gh", "list", g).empty());
  auto lines = grant_weight_lines("gh", "merge", grant("gh", {"merge"}, "cy", "", "ann"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "WEIGHTY \u00B7 outside: lets the yard change something outside it: crew member cy as ann may call merge "
            "of gh (an update)");
  EXPECT_EQ(lines[1], "WEIGHTY \u00B7 as-user: lets calls or words count as a person's: as ann");
}

TEST(GrantWords, HolderGivenAndTime) {
  EXPECT_EQ(grant_holder(grant("s", {}, "cy")), "crew member cy");
  EXPECT_EQ(grant_holder(grant("s", {}, "", "")), "group ");
  EXPECT_EQ(grant_holder(grant("s", {}, "", "ops", "ann")), "group ops as ann");
  EXPECT_EQ(grant_time("2026-03-05T07:08:09Z", utc), "5 Mar 07:08");
  EXPECT_EQ(grant_time("2026-03-05T23:30:00-02:00", utc), "6 Mar 01:30");
  EXPECT_EQ(grant_time("yesterday", utc), "");
  EXPECT_EQ(grant_given(nullptr, utc), std::make_pair(std::string("not kept"), std::string("-")));
  api::GrantGiven given;
  given.at = "2026-03-05T07:08:09Z";
  given.by = "ann";
  EXPECT_EQ(grant_given(&given, utc).second, "ann");
  given.bead = "cab-1";
  given.ask = 3;
  EXPECT_EQ(grant_given(&given, utc), std::make_pair(std::string("5 Mar 07:08"),
                                                     std::string("ann, on cab-1 ask 3 asked by unknown")));
}

TEST(GrantRevoke, SafeAndQuotedForms) {
  struct Case {
    api::SourceGrant g;
    std::string source, call, want;
  };
  std::vector<Case> cases = {
      {grant("gh", {}, "cy"), "gh", "merge", "shuntr source revoke gh merge --crew cy"},
      {grant("gh", {}, "", "ops", "ann"), "gh", "merge", "shuntr source revoke gh merge --group ops --as ann"},
      {grant("my src", {}, "cy"), "my src", "merge", "shuntr source revoke --crew=cy -- 'my src' merge"},
      {grant("it's", {}, "", "g r"), "it's", "x", "shuntr source revoke --group='g r' -- 'it'\\''s' x"},
  };
  for (const Case& c : cases) EXPECT_EQ(grant_revoke(c.source, c.call, c.g), c.want);
}

TEST(GrantOrder, StableBySourceCrewGroupAs) {
  std::vector<api::SourceGrant> gs = {grant("b", {}, "x"), grant("a", {}, "y"), grant("a", {}, "x", "g2"),
                                      grant("a", {}, "x", "g1"), grant("ab", {}, "")};
  auto order = ordered_grants(gs);
  std::vector<const api::SourceGrant*> want = {&gs[3], &gs[2], &gs[1], &gs[4], &gs[0]};
  EXPECT_EQ(order, want);
}

TEST(GrantUnkept, OnlyGrantsWithACallWithoutHistory) {
  api::SourceGrant kept = grant("gh", {"read"}, "cy");
  kept.given["read"] = api::GrantGiven{};
  api::SourceGrant unkept = grant("gh", {"read", "merge"}, "cy");
  unkept.given["read"] = api::GrantGiven{};
  unkept.at = "2026-03-05T07:08:09Z";
  unkept.by = "ann\x07";
  auto lines = grant_unkept({kept, unkept, grant("x", {}), grant("y", {"a"}, "", "g")}, utc);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "gh to crew member cy: granted before its history was kept; the record last gained a call 5 Mar "
                      "07:08 by ann.");
  EXPECT_EQ(lines[1], "y to group g: granted before its history was kept; the record last gained a call  by .");
}

}  // namespace
}  // namespace model

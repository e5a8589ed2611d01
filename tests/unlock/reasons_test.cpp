#include "unlock/reasons.h"

#include <gtest/gtest.h>

namespace {

TEST(Reasons, AreWordedWithTheYardShownAndMadePlain) {
  struct Case {
    std::string got, want;
  };
  const std::vector<Case> cases = {
      {unlock::give_reason({"alpha", "beta"}, "main"), "give alpha, beta in main"},
      {unlock::give_reason({}, "main"), "give the secret in main"},
      {unlock::setup_reason("web", "main"), "approve the setup of pack web in main"},
      {unlock::setup_reason("", "main"), "approve the setup in main"},
      {unlock::approve_reason("a run of make", "main"), "approve a run of make in main"},
      {unlock::approve_reason("", "main"), "approve in main"},
      // Yard words reach the system's prompt without their control characters.
      {unlock::approve_reason("rm\x1b[2J -rf\u2028now", "ma\x07in"), "approve rm[2J -rfnow in main"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace

// The sample yard reads as records and is served whole by the sample server.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "helpers.h"
#include "support/sample.h"
#include "support/sample_server.h"

namespace {

using namespace cabtest;

TEST(Sample, ReadsAsRecordsWithEveryKindOfAsk) {
  auto sample = support::sample_yard(false);
  auto records = sample.records();
  ASSERT_TRUE(records.ok()) << records.error();
  EXPECT_EQ(records->beads.size(), 30u);
  EXPECT_EQ(records->asks.open.size(), 12u);
  EXPECT_FALSE(records->asks.decided.empty());
  EXPECT_EQ(records->conversations.size(), 5u);
  std::size_t letters = 0;
  for (const auto& [party, list] : records->conversations) letters += list.size();
  EXPECT_EQ(letters, 200u);
  std::set<std::string> kinds;
  for (const auto& a : records->asks.open) {
    kinds.insert(a.secret ? "secret" : a.run ? "run" : a.setup ? "setup" : a.identity ? "identity" : "question");
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"identity", "question", "run", "secret", "setup"}));
  // Each bead carries its asks with what they want, and a setup's options name its presets.
  for (const auto& a : records->asks.open) {
    auto bead = std::find_if(records->beads.begin(), records->beads.end(), [&](const api::Bead& b) { return b.id == a.bead; });
    ASSERT_NE(bead, records->beads.end()) << a.bead;
    auto on_bead = std::find_if(bead->asks.begin(), bead->asks.end(), [&](const api::BeadAsk& b) { return b.ask == a.ask; });
    ASSERT_NE(on_bead, bead->asks.end()) << a.bead;
    EXPECT_EQ(on_bead->secret, a.secret) << a.bead;
    EXPECT_EQ(on_bead->run, a.run) << a.bead;
    EXPECT_EQ(on_bead->setup, a.setup) << a.bead;
    EXPECT_EQ(on_bead->identity, a.identity) << a.bead;
    if (a.setup) {
      ASSERT_EQ(on_bead->options.size(), a.setup->presets.size()) << a.bead;
      ASSERT_FALSE(a.setup->presets.empty());
      for (std::size_t i = 0; i < on_bead->options.size(); ++i) EXPECT_EQ(on_bead->options[i].label, a.setup->presets[i].name);
    }
  }
  EXPECT_EQ(records->flows.depots.size(), 5u);
  EXPECT_FALSE(sample.blobs.empty());
}

TEST(Sample, ScalesUp) {
  auto sample = support::sample_yard(true);
  auto records = sample.records();
  ASSERT_TRUE(records.ok()) << records.error();
  EXPECT_EQ(records->beads.size(), 2000u);
  EXPECT_EQ(records->asks.open.size(), 500u);
  std::size_t letters = 0;
  for (const auto& [party, list] : records->conversations) letters += list.size();
  EXPECT_EQ(letters, 5000u);
}

TEST(Sample, IsServedOverTheSocketAsTheClientReadsIt) {
  support::SampleServer server(support::sample_yard(false));
  api::Timing t = fast();
  t.read = api::Millis(5000);
  auto client = on_socket(server.socket_path(), t);
  auto asks = client.user_asks("ann");
  ASSERT_TRUE(asks.ok()) << asks.error().to_string();
  EXPECT_EQ(asks->open.size(), 12u);
  auto bead = client.bead("cw-101");
  ASSERT_TRUE(bead.ok()) << bead.error().to_string();
  EXPECT_EQ(bead->id, "cw-101");
  auto page = client.conversation_page("ann", "bo", 10, 0);
  ASSERT_TRUE(page.ok()) << page.error().to_string();
  EXPECT_EQ(page->letters.size(), 10u);
  EXPECT_TRUE(page->more);
  auto pairing = client.device_pair_state();
  ASSERT_TRUE(pairing.ok());
  EXPECT_FALSE(pairing->has_value());
  EXPECT_TRUE(client.flows().ok());
  EXPECT_TRUE(client.arrivals().ok());
  auto head = client.head();
  ASSERT_TRUE(head.ok());
  auto events = client.events(*head - 2, api::Millis(5000));
  ASSERT_TRUE(events.ok());
  auto first = events->next();
  ASSERT_TRUE(first && *first);
  EXPECT_EQ((*first)->seq, *head - 1);
  server.add_event();
  events->next();
  auto added = events->next();
  ASSERT_TRUE(added && *added);
  EXPECT_EQ((*added)->seq, *head + 1);
}

}  // namespace

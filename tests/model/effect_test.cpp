#include "model/effect.h"

#include <gtest/gtest.h>

namespace model {
namespace {

TEST(Effect, KindsAreNumberedInOrder) {
  using E = Effect;
  const std::vector<Effect> all = {
      E::Conversation{1, "a"}, E::ConversationPage{2, "b"}, E::AckInbox{3}, E::Crew{},
      E::Peers{}, E::Users{}, E::Notifications{}, E::AckNotifications{4}, E::Asks{},
      E::Arrivals{}, E::Flows{}, E::Grants{}, E::Teammates{}, E::Pairing{}, E::Telemetry{},
      E::TimetableNews{5, 6}, E::Bead{"cab-1"}, E::Beads{{"a-1", "b-2"}}, E::DeliveryFiles{{7}}};
  ASSERT_EQ(all.size(), 19u);
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(static_cast<std::size_t>(all[i].kind()), i) << describe(all[i]);
}

TEST(Effect, PeriodicReadsAreKindsThreeToSixAndEightToFourteen) {
  using E = Effect;
  EXPECT_EQ(read_of(E::Crew{}), Read::Crew);
  EXPECT_EQ(read_of(E::Users{}), Read::Users);
  EXPECT_EQ(read_of(E::Telemetry{}), Read::Telemetry);
  EXPECT_EQ(read_of(E::Asks{}), Read::Asks);
  EXPECT_EQ(read_of(E::AckNotifications{1}), std::nullopt);
  EXPECT_EQ(read_of(E::Bead{"x"}), std::nullopt);
  EXPECT_EQ(read_of(E::Conversation{0, "x"}), std::nullopt);
}

TEST(Reads, ANewerResultWinsAndAnOlderOneArrivingLaterIsDropped) {
  Reads r;
  auto first = r.stamp();
  auto second = r.stamp();
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(second, 2u);
  EXPECT_TRUE(r.fresh(Read::Asks, second));
  EXPECT_FALSE(r.fresh(Read::Asks, first));
  EXPECT_FALSE(r.fresh(Read::Asks, second));  // the same read twice
  EXPECT_TRUE(r.fresh(Read::Crew, first));    // kinds are apart
}

TEST(Reads, AFailureIsReportedOnceUntilItsRetry) {
  Reads r;
  auto a = r.stamp();
  auto b = r.stamp();
  EXPECT_TRUE(r.failed(Read::Flows, a));
  EXPECT_FALSE(r.failed(Read::Flows, b));
  r.retrying(Read::Flows);
  EXPECT_TRUE(r.failed(Read::Flows, b));
}

TEST(Reads, AFailureOfAReadWhoseNewerSiblingSucceededIsNotReported) {
  Reads r;
  auto old = r.stamp();
  auto young = r.stamp();
  EXPECT_TRUE(r.fresh(Read::Users, young));
  EXPECT_FALSE(r.failed(Read::Users, old));
  EXPECT_TRUE(r.failed(Read::Crew, old));
}

TEST(Reads, ReadsStartedBeforeARebuildAreStale) {
  Reads r;
  auto before = r.stamp();
  r.base = r.next;
  EXPECT_FALSE(r.fresh(Read::Asks, before));
  EXPECT_FALSE(r.failed(Read::Asks, before));
  EXPECT_TRUE(r.failed_stamps.empty());
  EXPECT_TRUE(r.fresh(Read::Asks, r.stamp()));
}

TEST(Reads, AskingAboutAKindCreatesItsEntryAtZero) {
  Reads r;
  r.base = 5;
  EXPECT_FALSE(r.fresh(Read::Pairing, 3));
  ASSERT_TRUE(r.fresh_stamps.contains(Read::Pairing));
  EXPECT_EQ(r.fresh_stamps.at(Read::Pairing), 0u);
}

TEST(Mode, WordsAreExactAndLowerCase) {
  struct Case {
    std::string_view word;
    std::optional<Mode> mode;
  };
  const Case cases[] = {{"chat", Mode::Chat},          {"decisions", Mode::Decisions},
                        {"timetable", Mode::Timetable}, {"Chat", std::nullopt},
                        {"", std::nullopt},              {"chat ", std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(mode_of_word(c.word), c.mode) << c.word;
    if (c.mode) {
      EXPECT_EQ(mode_word(*c.mode), c.word);
    }
  }
}

TEST(Mode, ReadFromTheSettingsFile) {
  using V = json::Value;
  struct Case {
    json::Value value;
    std::optional<Mode> mode;
    std::string error;
  };
  const Case cases[] = {
      {V("chat"), Mode::Chat, ""},
      {V("timetable"), Mode::Timetable, ""},
      {V::object({{"decisions", nullptr}}), Mode::Decisions, ""},
      {V("Chat"), std::nullopt, "unknown variant `Chat`, expected one of `chat`, `decisions`, `timetable`"},
      {V::object({{"lists", nullptr}}), std::nullopt,
       "unknown variant `lists`, expected one of `chat`, `decisions`, `timetable`"},
      {V::object({{"chat", 1}}), std::nullopt, "invalid type: map, expected enum Mode"},
      {V::object({{"chat", nullptr}, {"decisions", nullptr}}), std::nullopt,
       "invalid type: map, expected enum Mode"},
      {V(3), std::nullopt, "invalid type: integer `3`, expected enum Mode"},
      {V(nullptr), std::nullopt, "invalid type: null, expected enum Mode"},
      {V::array({V("chat")}), std::nullopt, "invalid type: sequence, expected enum Mode"},
  };
  for (const auto& c : cases) {
    auto r = read_mode(c.value);
    if (c.mode) {
      ASSERT_TRUE(r.ok()) << json::write(c.value);
      EXPECT_EQ(*r, *c.mode);
      EXPECT_EQ(read_mode(mode_json(*c.mode)).value(), *c.mode);
    } else {
      ASSERT_FALSE(r.ok()) << json::write(c.value);
      EXPECT_EQ(r.error(), c.error);
    }
  }
  EXPECT_EQ(json::write(mode_json(Mode::Decisions)), "\"decisions\"");
}

TEST(Selected, EqualityIsByVariantAndData) {
  using S = Selected;
  EXPECT_EQ(Selected(S::Grants{}), Selected(S::Grants{}));
  EXPECT_NE(Selected(S::Grants{}), Selected(S::Teammates{}));
  EXPECT_NE(Selected(S::Decided{"b-1", 1}), Selected(S::Decided{"b-1", 2}));
  EXPECT_EQ(Selected(S::Decided{"b-1", 2}), Selected(S::Decided{"b-1", 2}));
  EXPECT_NE(Selected(S::Decision{"b-1"}), Selected(S::Bead{"b-1"}));
  EXPECT_EQ(Selected(S::Bead{"x"}).variant(), 10u);
  EXPECT_EQ(Selected(S::Decision{"x"}).variant(), 0u);
}

}  // namespace
}  // namespace model

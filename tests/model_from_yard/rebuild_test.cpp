#include <gtest/gtest.h>

#include "support.h"

namespace model {
namespace {

using test::letter;

State with_mail(std::vector<api::Letter> letters, std::uint64_t head = 10) {
  State s = test::yard_state();
  s.letters = std::move(letters);
  s.head = head;
  return s;
}

TEST(Returning, PlacesTheModelOnItsModeAndRow) {
  auto [m, effects] =
      Model::new_returning(with_mail({}), Mode::Chat, Selected{Selected::Conversation{"ann"}}, {.show_decided = true});
  EXPECT_EQ(m.mode, Mode::Chat);
  EXPECT_EQ(m.selected, Selected{Selected::Conversation{"ann"}});
  EXPECT_EQ(m.last_conversation, "ann");
  EXPECT_TRUE(m.show_decided);
  EXPECT_EQ(effects, (Effects{Effect::ConversationPage{0, "ann"}}));
}

TEST(Resumed, StaleReadsAreDroppedAfterTheRebuild) {
  auto [m, first] = Model::new_returning(with_mail({}), Mode::Chat, std::nullopt, {});
  std::uint64_t started = m.reads.stamp();  // a read started before the snapshot
  auto [n, effects] = m.resumed(with_mail({}), Mode::Chat);
  EXPECT_FALSE(n.reads.fresh(Read::Crew, started));
  EXPECT_FALSE(n.reads.failed(Read::Crew, started));
  EXPECT_TRUE(n.reads.fresh(Read::Crew, n.reads.stamp()));
}

TEST(Resumed, TellsWhatChangedAndKeepsWhatMustSurvive) {
  auto [m, first] = Model::new_returning(with_mail({letter(4, "ann", "me")}, 10), Mode::Chat,
                                         Selected{Selected::Conversation{"cy"}}, {});
  m.waiting.at(4).seen = true;
  m.ack_asked = 4;  // asked, not yet confirmed
  m.looked["cab-7"] = true;
  m.unseen_beads.insert("cab-8");
  m.timetable_stamp = 6;
  m.screens_off = true;
  m.notifications = {test::notification(20, "note", true)};
  m.open_asks = {test::open_ask("cab-1", 1)};
  m.news.clear();

  State next = with_mail({letter(4, "ann", "me"), letter(5, "ann", "me", "new one"), letter(5, "ann", "me", "new one")}, 14);
  next.notifications = {test::notification(20, "note", true), test::notification(21, "note", false, "disk")};
  next.asks.open = {test::open_ask("cab-1", 1), test::open_ask("cab-2", 1, "deploy?")};
  next.screens_off = false;
  auto [n, effects] = m.resumed(std::move(next), Mode::Chat);

  EXPECT_TRUE(n.waiting.at(4).seen);
  EXPECT_FALSE(n.waiting.at(5).seen);
  EXPECT_TRUE(n.screens_off);
  EXPECT_EQ(n.looked, m.looked);
  EXPECT_EQ(n.unseen_beads, m.unseen_beads);
  EXPECT_EQ(n.timetable_stamp, 6u);
  EXPECT_EQ(n.last_conversation, "cy");
  ASSERT_EQ(n.news.size(), 3u);
  EXPECT_EQ(n.news[0].kind, Kind::Mail);
  EXPECT_EQ(n.news[0].text, "new one");
  EXPECT_EQ(n.news[1].kind, Kind::Decisions);
  EXPECT_EQ(n.news[1].text, "deploy?");
  EXPECT_EQ(n.news[2].kind, Kind::Notices);
  EXPECT_EQ(n.news[2].text, "disk");
  ASSERT_FALSE(effects.empty());
  EXPECT_NE(std::find(effects.begin(), effects.end(), Effect{Effect::TimetableNews{10, 14}}), effects.end());
  // Letter 4 was seen before and still waits: the rebuilt model asks to acknowledge it again.
  EXPECT_EQ(effects.back(), Effect{Effect::AckInbox{4}});
}

TEST(Resumed, AHeldYardAsksOnlyForChangesAndAcknowledgements) {
  Model m = Model::new_aside(with_mail({}, 10));
  auto [same, none] = m.resumed(with_mail({}, 10), Mode::Chat);
  EXPECT_TRUE(same.aside);
  EXPECT_TRUE(none.empty());
  auto [later, some] = m.resumed(with_mail({}, 12), Mode::Chat);
  EXPECT_EQ(some, (Effects{Effect::TimetableNews{10, 12}}));
}

}  // namespace
}  // namespace model

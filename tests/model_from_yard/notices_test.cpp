#include <gtest/gtest.h>

#include "support.h"

namespace model {
namespace {

using test::notification;

Failure refused(std::string message) {
  Failure f;
  f.kind = Failure::Case::Refused;
  f.code = "x";
  f.message = message;
  f.sentence = message;
  return f;
}

Model plain_model() { return Model::of(test::yard_state(), {}); }

TEST(Ack, LeadingRunOfSeenLetters) {
  Model m = plain_model();
  m.waiting = {{5, {"cy", true}}, {7, {"cy", true}}, {9, {"cy", false}}, {11, {"cy", true}}};
  EXPECT_EQ(m.ack(), (Effects{Effect::AckInbox{7}}));
  EXPECT_EQ(m.ack(), Effects{});
  m.waiting[9].seen = true;
  EXPECT_EQ(m.ack(), (Effects{Effect::AckInbox{11}}));
  // A failed acknowledgement sets the asked mark back; the next ack asks again.
  m.ack_asked = m.acked_through;
  EXPECT_EQ(m.ack(), (Effects{Effect::AckInbox{11}}));
}

TEST(Ack, ConfirmationsRemoveWhatTheyCover) {
  Model m = plain_model();
  m.waiting = {{5, {"cy", true}}, {7, {"cy", true}}, {9, {"cy", false}}, {11, {"cy", true}}};
  m.acked(7);
  EXPECT_EQ(m.acked_through, 7u);
  EXPECT_EQ(m.ack_asked, 7u);
  EXPECT_EQ(m.waiting.size(), 2u);
  m.acked(9);
  m.waiting[3] = {"cy", false};
  m.acked(4);
  EXPECT_EQ(m.acked_through, 9u);
  EXPECT_EQ(m.ack_asked, 9u);
  EXPECT_EQ(m.waiting.size(), 1u);
  EXPECT_TRUE(m.waiting.count(11));
}

TEST(Notices, NewsOnlyAboveThePreviousHighMark) {
  Model m = plain_model();
  m.notifications = {notification(3, "note", true)};
  m.news.clear();
  m.on_notifications({notification(3, "note", true), notification(4, "note", false, "disk\u2028 full")});
  ASSERT_EQ(m.news.size(), 1u);
  EXPECT_EQ(m.news[0].from, "yard");
  EXPECT_EQ(m.news[0].text, "disk full");
  EXPECT_EQ(m.news[0].kind, Kind::Notices);
  EXPECT_EQ(m.news[0].row, Selected{Selected::Yard{}});
  m.news.clear();
  // A notice at or below the mark makes no news, even when it is unread again.
  m.on_notifications({notification(2, "note", false)});
  EXPECT_TRUE(m.news.empty());
}

TEST(Notices, UnreadCountOfTheYardRow) {
  Model m = plain_model();
  m.notifications = {notification(3), notification(4)};
  m.waiting = {{8, {"cy", false}}, {9, {"stranger", false}}, {10, {"stranger", true}}};
  EXPECT_EQ(m.yard_unread(), 3u);
  for (auto& n : m.notifications) n.read = true;
  EXPECT_EQ(m.yard_unread(), 1u);
}

TEST(Deliveries, FilesOfHookNoticesAreAskedOnceAndPrunedWithTheList) {
  Model m = plain_model();
  m.selected = Selected{Selected::Yard{}};
  m.notifications = {notification(1, "hook"), notification(2, "hook"), notification(3, "hook"), notification(4)};
  api::BlobRef png;
  png.hash = "aa";
  png.type = "image/png";
  m.deliveries[1] = {png};
  m.deliveries_asked.insert(2);
  EXPECT_EQ(m.deliveries_wanted(), (Effects{Effect::DeliveryFiles{{3}}}));
  // An empty answer stores nothing; the number stays asked until a hook_files event.
  m.delivery_files({3}, {{3, std::vector<api::BlobRef>{}}});
  EXPECT_TRUE(m.deliveries_asked.count(3));
  EXPECT_TRUE(m.deliveries_wanted().empty());
  auto hook = test::event(50, "hook_files", "yard", json::Value::object({{"seq", 3}}));
  EXPECT_EQ(m.hook_files(hook), (Effects{Effect::DeliveryFiles{{3}}}));
  EXPECT_TRUE(m.hook_files(hook).empty());
  // A failed read leaves the number to be asked again, and tells why when it is still listed.
  m.delivery_files({3}, {{3, refused("broken\x1b")}});
  EXPECT_FALSE(m.deliveries_asked.count(3));
  EXPECT_EQ(m.notice, "the files of a hook delivery could not be read: broken");
  m.delivery_files({2}, {{2, refused("no such method: DeliveryFiles")}});
  EXPECT_TRUE(m.no_delivery_files);
  EXPECT_EQ(m.delivered_count(), 1u);
  // The list comes back without the kept delivery: its files and marks go.
  api::Notification shown = notification(3, "hook", false, "line\u2028one");
  shown.at = "2026-12-27T10:00:00Z\x1b[2J";
  m.on_notifications({shown});
  EXPECT_TRUE(m.deliveries.empty());
  ASSERT_EQ(m.notices().size(), 1u);
  EXPECT_EQ(m.notices()[0].text, "lineone");
  EXPECT_EQ(m.notices()[0].at, "2026-12-27T10:00:00Z[2J");
  EXPECT_FALSE(m.deliveries_retried.count(1));
  EXPECT_EQ(m.notices().size(), 1u);
}

TEST(Reactions, EventsReplaceTheActorsReactionAndKeepNameOrder) {
  Model m = plain_model();
  m.add("cy", test::letter(4, "cy", "me"), false);
  auto react = [&](std::string actor, std::string emoji) {
    m.reaction(test::event(90, "reaction", actor, json::Value::object({{"seq", 4}, {"emoji", emoji}})));
  };
  react("zed", "a");
  react("bo", "b");
  react("bo", "c");
  EXPECT_EQ(m.mail["cy"][0].reactions, (std::vector<api::Reaction>{{"bo", "c"}, {"zed", "a"}}));
  react("zed", "");
  EXPECT_EQ(m.mail["cy"][0].reactions, (std::vector<api::Reaction>{{"bo", "c"}}));
  react("me", "ok");
  EXPECT_EQ(m.own_reaction(4), "ok");
  EXPECT_FALSE(m.own_reaction(5).has_value());
  m.no_reactions = true;
  EXPECT_EQ(m.reacted(4), (Effects{Effect::Conversation{3, "cy"}}));
  EXPECT_FALSE(m.no_reactions);
  EXPECT_TRUE(m.reacted(99).empty());
}

TEST(Images, PicturesOfTheSelectionListedOnce) {
  Model m = plain_model();
  api::BlobRef png, jpeg, text;
  png.hash = "p1";
  png.type = "image/png";
  jpeg.hash = "j1";
  jpeg.type = "image/jpeg";
  jpeg.not_taken = "too big";
  text.hash = "t1";
  text.type = "text/plain";
  api::Letter a = test::letter(1, "cy", "me");
  a.files = {png, jpeg, text};
  api::Letter b = test::letter(2, "cy", "me");
  b.files = {png};
  m.add("cy", a, false);
  m.add("cy", b, false);
  m.selected = Selected{Selected::Conversation{"cy"}};
  EXPECT_EQ(m.images(), (std::vector<std::string>{"p1"}));
}

}  // namespace
}  // namespace model

#include <gtest/gtest.h>

#include "support.h"

namespace model {
namespace {

using test::event;
using V = json::Value;

Model operator_model(bool local = true) {
  State s = test::yard_state();
  s.local = local;
  return Model::of(std::move(s), {});
}

TEST(Events, RequestsOfEachKind) {
  struct Case {
    const char* name;
    api::Event e;
    Effects want;
  };
  Effects board = {Effect::Arrivals{}, Effect::Flows{}};
  auto plus = [](Effects a, const Effects& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  std::vector<Case> cases = {
      {"noted", event(1, "noted"), {Effect::Asks{}}},
      {"crew_started", event(1, "crew_started", "yard", V::object({{"x", 1}})), {Effect::Crew{}}},
      {"session_prompt with crew", event(1, "session_prompted", "yard", V::object({{"crew", "cy"}})), {Effect::Crew{}}},
      {"session_prompt without crew", event(1, "session_prompt"), {}},
      {"user_removed", event(1, "user_removed"), {Effect::Peers{}, Effect::Teammates{}}},
      {"user_added", event(1, "user_added"), {Effect::Teammates{}, Effect::Pairing{}}},
      {"device_paired", event(1, "device_paired"), {Effect::Teammates{}, Effect::Pairing{}}},
      {"peer_linked", event(1, "peer_linked", "yard", V::object({{"peer", "far"}})), {Effect::Peers{}}},
      {"source_granted", event(1, "source_granted"), {Effect::Grants{}}},
      {"telemetry", event(1, "setting_changed", "yard", V::object({{"key", "telemetry"}})), {Effect::Telemetry{}}},
      {"max_sessions", event(1, "setting_changed", "yard", V::object({{"key", "max_sessions"}})), board},
      {"flow_set", event(1, "flow_set"), board},
      {"depot_removed", event(1, "depot_removed"), {Effect::Flows{}}},
      {"depot_removed with bead", event(1, "depot_removed", "yard", V::object(), "cab-1"), board},
      {"unknown", event(1, "weather"), {}},
      {"unknown with bead", event(1, "weather", "yard", V::object(), "cab-1"), board},
      {"notified", event(1, "weather", "yard", V::object({{"notified", V::object({{"me", true}})}})),
       {Effect::Notifications{}}},
      {"noted on a read bead", event(1, "noted", "yard", V::object(), "cab-9"),
       plus({Effect::Asks{}, Effect::Bead{"cab-9"}}, board)},
  };
  for (Case& c : cases) {
    Model m = operator_model();
    m.beads["cab-9"] = api::Bead{};
    EXPECT_EQ(m.event(c.e), c.want) << c.name;
    EXPECT_EQ(m.head, 1u) << c.name;
  }
}

TEST(Events, NotTheOperator) {
  Model m = operator_model();
  m.operator_ = "ann";
  EXPECT_EQ(m.event(event(1, "user_removed")), (Effects{Effect::Peers{}}));
  EXPECT_EQ(m.event(event(2, "user_added")), Effects{});
  EXPECT_EQ(m.event(event(3, "source_granted")), Effects{});
  m.operator_ = "me";
  m.grants_unread = true;
  EXPECT_EQ(m.event(event(4, "source_granted")), Effects{});
}

TEST(Events, HeadAndTimetable) {
  Model m = operator_model();
  m.head = 50;
  auto created = event(40, "created", "cy", V::object({{"originator", "me"}}), "cab-3");
  m.event(created);
  EXPECT_EQ(m.head, 50u);
  EXPECT_TRUE(m.unseen_beads.count("cab-3"));
  m.mode = Mode::Timetable;
  m.event(event(60, "closed", "cy", V::object({{"originator", "me"}}), "cab-4"));
  EXPECT_EQ(m.timetable_stamp, 60u);
  EXPECT_FALSE(m.unseen_beads.count("cab-4"));
}

TEST(Events, CrewStatusOnlyForRunningMembers) {
  Model m = operator_model();
  m.crew.push_back(test::member("dee", "stopped", "idle"));
  m.event(event(7, "crew_status", "yard", V::object({{"crew", "cy"}, {"status", "working"}})));
  EXPECT_EQ(m.crew[0].status, "working");
  EXPECT_EQ(m.status_seqs.at("cy"), 7u);
  EXPECT_EQ(m.event(event(8, "crew_status", "yard", V::object({{"crew", "dee"}, {"status", "working"}}))), Effects{});
  EXPECT_EQ(m.crew[1].status, "idle");
}

TEST(Events, MailFromSomeoneElseWaitsAndIsToldOnce) {
  Model m = operator_model();
  auto mail = event(12, "mail", "ann", V::object({{"to", "me"}, {"to_user", true}, {"text", "lunch?\u2029"}}));
  Effects first = m.event(mail);
  ASSERT_TRUE(m.waiting.count(12));
  EXPECT_FALSE(m.waiting.at(12).seen);
  ASSERT_EQ(m.news.size(), 1u);
  EXPECT_EQ(m.news[0].from, "ann");
  EXPECT_EQ(m.news[0].text, "lunch?");
  EXPECT_EQ(m.news[0].row, Selected{Selected::Conversation{"ann"}});
  EXPECT_EQ(first, Effects{});
  EXPECT_EQ(m.mail.at("ann").size(), 1u);
  m.event(mail);
  EXPECT_EQ(m.news.size(), 1u);
  EXPECT_EQ(m.mail.at("ann").size(), 1u);
}

TEST(Events, MailShownNowIsSeenAndAcknowledged) {
  Model m = operator_model();
  m.selected = Selected{Selected::Conversation{"ann"}};
  auto mail = event(12, "mail", "ann", V::object({{"to", "me"}, {"to_user", true}, {"text", "x"}}));
  EXPECT_EQ(m.event(mail), (Effects{Effect::AckInbox{12}}));
  EXPECT_TRUE(m.news[0].in_view);
  // A held yard shows nothing: its letter waits unseen and is not acknowledged.
  Model held = operator_model();
  held.selected = Selected{Selected::Conversation{"ann"}};
  held.aside = true;
  EXPECT_EQ(held.event(mail), Effects{});
  EXPECT_FALSE(held.waiting.at(12).seen);
  EXPECT_FALSE(held.news[0].in_view);
}

TEST(Events, MailOfUnknownWritersAndOtherPeople) {
  Model m = operator_model();
  auto stranger = event(3, "mail", "zed", V::object({{"to", "me"}, {"to_user", true}}));
  EXPECT_EQ(m.event(stranger), (Effects{Effect::Users{}}));
  auto others = event(4, "mail", "ann", V::object({{"to", "cy"}}), "cab-1");
  EXPECT_EQ(m.event(others), (Effects{Effect::Arrivals{}, Effect::Flows{}}));
  EXPECT_FALSE(m.mail.count("cy"));
  auto not_user = event(5, "mail", "ann", V::object({{"to", "me"}, {"to_user", false}}));
  m.event(not_user);
  EXPECT_FALSE(m.waiting.count(5));
}

TEST(Events, MailToALinkedYardAndItsCap) {
  Model m = operator_model();
  auto out = event(20, "mail", "me", V::object({{"to", "bo"}, {"to_peer", "far"}, {"text", "hello"}}));
  EXPECT_EQ(m.event(out), Effects{});
  ASSERT_EQ(m.mail.at("bo@far").size(), 1u);
  EXPECT_EQ(m.mail.at("bo@far")[0].delivery, "queued");
  EXPECT_TRUE(m.news.empty());
  // Someone else's letter to a linked yard is not kept.
  m.event(event(21, "mail", "ann", V::object({{"to", "bo"}, {"to_peer", "far"}})));
  EXPECT_EQ(m.mail.at("bo@far").size(), 1u);

  m.read_in.insert("bo@far");
  auto failed = event(22, "peer_message_failed", "yard", V::object({{"peer", "far"}, {"kind", "mail"}, {"id", "m-1"}}));
  EXPECT_EQ(m.event(failed), (Effects{Effect::Peers{}, Effect::Conversation{0, "bo@far"}}));
  EXPECT_EQ(m.failed_sends.at("m-1"), "far");
  auto cap = event(23, "mail", "yard",
                   V::object({{"undelivered", "m-1"}, {"limit", 20}, {"until", "2026-12-27T11:00:00Z"}, {"to", "me"},
                              {"to_user", true}, {"text", "far takes 20 an hour"}}));
  m.event(cap);
  EXPECT_FALSE(m.failed_sends.count("m-1"));
  EXPECT_EQ(m.hours.at("far"), (Hour{"2026-12-27T11:00:00Z", 20}));
  EXPECT_TRUE(m.waiting.count(23));
}

TEST(Events, ReadMarksAndReactions) {
  Model m = operator_model();
  m.notifications = {test::notification(3), test::notification(9)};
  m.event(event(30, "notifications_read", "yard", V::object({{"reader", "me"}, {"through", 5}})));
  EXPECT_TRUE(m.notifications[0].read);
  EXPECT_FALSE(m.notifications[1].read);

  m.add("ann", test::letter(4, "ann", "ann"), false);
  m.waiting[4] = Waiting{"cy", true};
  m.waiting[8] = Waiting{"cy", false};
  m.event(event(31, "mail_read", "yard", V::object({{"reader", "me"}, {"through", 4}})));
  EXPECT_EQ(m.acked_through, 4u);
  EXPECT_FALSE(m.waiting.count(4));
  EXPECT_TRUE(m.waiting.count(8));
  m.event(event(32, "mail_read", "yard", V::object({{"reader", "ann"}, {"through", 4}})));
  EXPECT_TRUE(m.mail.at("ann")[0].read);

  m.event(event(33, "reaction", "cy", V::object({{"seq", 4}, {"emoji", "+1"}})));
  EXPECT_EQ(m.mail.at("ann")[0].reactions, (std::vector<api::Reaction>{{"cy", "+1"}}));
}

TEST(Events, OperatorChange) {
  Model m = operator_model(true);
  m.operator_ = "ann";
  m.grants = {api::SourceGrant{}};
  m.no_grants = true;
  m.pairing_notice = "x";
  EXPECT_EQ(m.event(event(40, "setting_changed", "yard", V::object({{"key", "operator"}, {"value", "me"}}))),
            (Effects{Effect::Grants{}, Effect::Teammates{}, Effect::Pairing{}, Effect::Telemetry{}, Effect::Arrivals{},
                     Effect::Flows{}}));
  EXPECT_TRUE(m.grants.empty());
  EXPECT_FALSE(m.no_grants);
  EXPECT_TRUE(m.pairing_notice.empty());

  m.mode = Mode::Decisions;
  m.selected = Selected{Selected::Grants{}};
  Effects away = m.event(event(41, "setting_changed", "yard", V::object({{"key", "operator"}, {"value", "ann"}})));
  EXPECT_FALSE(m.selected.has_value());
  EXPECT_EQ(away, (Effects{Effect::Arrivals{}, Effect::Flows{}}));
}

TEST(Events, HookFilesAreReadAgainOnce) {
  Model m = operator_model();
  m.deliveries_tried.insert(5);
  auto hook = event(50, "hook_files", "yard", V::object({{"seq", 5}}));
  EXPECT_EQ(m.event(hook), (Effects{Effect::DeliveryFiles{{5}}}));
  EXPECT_EQ(m.event(hook), Effects{});
  m.no_delivery_files = true;
  m.deliveries_retried.clear();
  EXPECT_EQ(m.event(hook), Effects{});
}

}  // namespace
}  // namespace model

// The window's state object: construction, following its yards, updates of the shown and
// the held yards, notices and bursts, over the headless driver and the fake yard.
#include <algorithm>

#include "files/kept.h"
#include "window/support.h"
#include "window/state/counts.h"

namespace window::test {
namespace {

using model::Selected;

std::string sockets_settings(const std::vector<std::pair<std::string, std::string>>& yards, const std::string& open,
                             const std::string& more = {}) {
  std::string list;
  for (const auto& [name, socket] : yards) {
    list += (list.empty() ? "" : ",") + std::string("{\"name\":\"") + name + "\",\"socket\":\"" + socket + "\"}";
  }
  return "{\"yards\":[" + list + "],\"open\":\"" + open + "\"" + more + "}";
}

TEST_F(Harness, WithoutASettingsFileThisMachineIsShownAndNothingHeld) {
  serve_ann(*yard);
  open(yard->server().socket_path(), std::nullopt, false);
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  EXPECT_EQ(st().yard_name, "this machine");
  EXPECT_TRUE(held_names().empty());
  EXPECT_EQ(st().shown_yard().key, 1u);
  EXPECT_FALSE(st().shown_yard().trouble);
  EXPECT_TRUE(st().status_words.empty());
  EXPECT_EQ(st().shown_yard().model->who, "ann");
  EXPECT_EQ(driver->window().dump().find("yard trouble"), std::string::npos);
}

TEST_F(Harness, AnEventOnTheYardsStreamShowsInTheWindow) {
  serve_ann(*yard);
  auto feed = yard->next_stream();
  open(yard->server().socket_path());
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.change(cx, [](model::Model& m) { return m.select(Selected::Conversation{"cy"}); });
  });
  feed->push(mail_event(6, "cy", "ann", "a letter from the stream"));
  EXPECT_TRUE(driver->run_until(
      [&] { return driver->window().dump().find("a letter from the stream") != std::string::npos; }, 2000ms))
      << driver->window().dump() << model::describe(*st().shown_yard().model->selected) << st().shown_yard().model->head
      << " " << st().shown_yard().model->mail.size() << " " << yard->requests().size();
  EXPECT_EQ(st().shown_yard().model->head, 6u);
}

// Events at rest, one frame each: the reads an event starts (the bead, the arrivals, the
// flows) answer what the window holds already and ask for no second frame.
TEST_F(Harness, AnEventOnTheStreamDrawsOneFrame) {
  serve_ann(*yard);
  yard->result("Arrivals",
               R"({"rows":[{"bead":"cw-1","title":"One","platform":"1","line":"main","expected":"12:30"}]})");
  yard->result("Flows", R"({"travelling":1,"depots":[{"name":"main-depot","travelling":1,"flows":[{"name":"main",)"
                        R"("stages":[{"stage":"doing","beads":[{"bead":"cw-1","title":"One"}]}]}]}]})");
  yard->result("Bead", R"({"id":"cw-1","title":"One","stage":"doing","notes":[]})");
  yard->result("AckUserInbox", "null");
  auto feed = yard->next_stream();
  open(yard->server().socket_path());
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value() && !c.shown_yard().model->flows.depots.empty(); }));
  const std::string at = R"("at":"2026-12-27T10:00:00Z")";
  struct Case {
    const char* what;
    model::Mode mode;
    Selected shown;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"a letter in the open conversation", model::Mode::Chat, Selected::Conversation{"cy"},
       mail_event(6, "cy", "ann", "one word")},
      {"a note on a bead the yard has", model::Mode::Chat, Selected::Conversation{"cy"},
       R"({"seq":7,"kind":"note","actor":"cy",)" + at + R"(,"bead":"cw-1","data":{"text":"progress"}})"},
      {"a crew member's status", model::Mode::Chat, Selected::Conversation{"cy"},
       R"({"seq":8,"kind":"crew_status","actor":"yard",)" + at +
           R"(,"bead":"cw-1","data":{"crew":"cy","status":"working"}})"},
      {"a note on the bead shown", model::Mode::Timetable, Selected::Bead{"cw-1"},
       R"({"seq":9,"kind":"note","actor":"cy",)" + at + R"(,"bead":"cw-1","data":{"text":"more"}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    act([&](Cabwright& w, Cabwright::Cx& cx) {
      w.change(cx, [&](model::Model& m) { return m.show(c.mode, c.shown); });
    });
    const std::uint64_t head = st().shown_yard().model->head;
    const std::uint64_t before = driver->window().frames();
    feed->push(c.line);
    ASSERT_TRUE(until([&](const Cabwright& w) { return w.shown_yard().model->head == head + 1; }));
    driver->run_until_parked();
    EXPECT_EQ(driver->window().frames(), before + 1);
    EXPECT_EQ(st().shown_yard().model->notice, "");
  }
  // An answer that differs from what is held is taken, and drawn in a frame of its own.
  yard->result("Arrivals", R"({"rows":[{"bead":"cw-2","title":"Newly due","platform":"2","line":"main"}]})");
  const std::uint64_t before = driver->window().frames();
  feed->push(R"({"seq":10,"kind":"note","actor":"cy",)" + at + R"(,"bead":"cw-1","data":{"text":"again"}})");
  ASSERT_TRUE(until([](const Cabwright& w) {
    return w.shown_yard().model->arrivals.size() == 1 && w.shown_yard().model->arrivals[0].bead == "cw-2";
  }));
  driver->run_until_parked();
  EXPECT_EQ(driver->window().frames(), before + 2);
}

TEST_F(Harness, SeveralYardsOneShownTheOthersHeldAndFollowed) {
  auto far = support::FakeYard::socket();
  serve_ann(*yard);
  serve_ann(*far, 9);
  write_settings(sockets_settings({{"near", yard->server().socket_path()}, {"far", far->server().socket_path()}},
                                  "far"));
  open("/nowhere/yard.sock");
  ASSERT_TRUE(until([&](const Cabwright& c) {
    return c.shown_yard().model && c.held("near") != nullptr && c.held("near")->model.has_value();
  }));
  EXPECT_EQ(st().yard_name, "far");
  EXPECT_EQ(st().shown_yard().key, 2u) << "keys follow the list: near 1, far 2";
  EXPECT_EQ(held("near")->key, 1u);
  EXPECT_EQ(st().shown_yard().model->head, 9u);
  EXPECT_EQ(held("near")->model->head, 5u);
  EXPECT_FALSE(held("near")->trouble);
  // A held yard's first read keeps its seen mark in the settings.
  EXPECT_EQ(st().settings.timetable_seen_of("near"), 5u);
}

TEST_F(Harness, TheEnvironmentsYardIsTheOnlyOneOpened) {
  auto remote = support::FakeYard::tcp();
  serve_ann(*remote);
  remote->route("/me", support::answer(support::http(200, R"({"user":"ann","said_by":"x","yard":"y"})")));
  const auto token = home / "yard.token";
  support::write_file(token, "device-token\n!cabwright-token-v1\n" + remote->address() + "\n");
  std::filesystem::permissions(token, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  write_settings(sockets_settings({{"near", yard->server().socket_path()}}, "near"));
  open("/nowhere/yard.sock", remote->address(), true, token);
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }))
      << st().shown_yard().trouble.value_or("");
  EXPECT_EQ(st().yard_name, remote->address());
  EXPECT_FALSE(st().shown_yard().entry) << "no settings entry";
  EXPECT_TRUE(held_names().empty());
  EXPECT_TRUE(st().shown_yard().me.has_value());
  EXPECT_EQ(yard->server().count(), 0u);
}

TEST_F(Harness, AResultBeforeTheFirstReadIsDropped) {
  refuse_threads = true;
  open(yard->server().socket_path());
  bool ran = false;
  act([&](Cabwright& c, Cabwright::Cx& cx) {
    c.change_in(c.shown_yard().key, cx, [&](model::Model&) {
      ran = true;
      return model::Effects{};
    });
    EXPECT_FALSE(
        c.fresh_in(c.shown_yard().key, model::Read::Crew, 1, cx, [&](model::Model&) { return model::Effects{}; }));
  });
  EXPECT_FALSE(ran);
}

TEST_F(Harness, AYardThatCannotBeOpenedShowsWhyAndRunsNothing) {
  serve_ann(*yard);
  write_settings(sockets_settings({{"here", yard->server().socket_path()}, {"bad", "relative/yard.sock"}}, "here"));
  open("/nowhere/yard.sock");
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  const state::Yard* bad = held("bad");
  ASSERT_NE(bad, nullptr);
  EXPECT_FALSE(bad->client);
  EXPECT_FALSE(bad->follow);
  EXPECT_FALSE(bad->receiving);
  EXPECT_EQ(bad->trouble_kind, state::NoTrouble);
  EXPECT_NE(bad->trouble->find("is no path of a socket"), std::string::npos);
  EXPECT_EQ(st().status_words.at("bad"), "cannot be opened");
  EXPECT_EQ(threads.size(), 1u);
}

TEST_F(Harness, AThreadTheSystemRefusesIsSaidAndTheClientKept) {
  refuse_threads = true;
  open(yard->server().socket_path());
  EXPECT_EQ(st().shown_yard().trouble->rfind("cabwright could not start following the yard: ", 0), 0u)
      << *st().shown_yard().trouble;
  EXPECT_TRUE(st().shown_yard().client);
  EXPECT_EQ(st().shown_yard().trouble_kind, state::Retried);
  EXPECT_TRUE(st().status_words.empty());
  EXPECT_TRUE(threads.empty());
}

TEST_F(Harness, ATroubleIsShownAndTheNextFullReadClearsIt) {
  yard->refuse("Head", "busy", "the yard\\u0007 is busy");
  open(yard->server().socket_path());
  ASSERT_TRUE(until([](const Cabwright& c) { return c.status_words.count("this machine") > 0; }));
  EXPECT_EQ(st().status_words.at("this machine"), "busy");
  EXPECT_EQ(*st().shown_yard().trouble, "The yard is busy. The window tries again shortly.");
  EXPECT_EQ(st().shown_yard().trouble_kind, state::Retried);
  EXPECT_TRUE(st().away());
  serve_ann(*yard);
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  EXPECT_FALSE(st().shown_yard().trouble);
  EXPECT_TRUE(st().status_words.empty());
  EXPECT_FALSE(st().away());
}

TEST_F(Harness, AFirstReadKeepsItsSeenMarkOnceAndAskedNewsBelowTheHead) {
  struct Case {
    const char* name;
    std::string more;  // settings
    std::optional<std::uint64_t> kept;
    bool asked;
  };
  const std::vector<Case> cases = {
      {"no mark", "", 5, false},
      {"a mark below the head", R"(,"timetable_seen":{"here":3})", 3, true},
      {"a mark above the head", R"(,"timetable_seen":{"here":8})", 8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto y = support::FakeYard::socket();
    serve_ann(*y);
    write_settings(sockets_settings({{"here", y->server().socket_path()}}, "here", c.more));
    driver = std::make_unique<kit::Driver>();
    open("/nowhere/yard.sock");
    ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
    driver->run_until_parked();
    EXPECT_EQ(st().settings.timetable_seen_of("here"), c.kept);
    // The timetable's news is read from the event stream between the two marks.
    bool asked = false;
    for (const auto& r : y->requests()) asked = asked || r.target == "/events?after=3";
    EXPECT_EQ(asked, c.asked);
    w = {};
  }
}

TEST_F(Harness, MovingToAnotherModeKeepsThePlaceAndWritesTheModeOnce) {
  serve_ann(*yard);
  yard->result("UserAsks", R"({"open":[{"bead":"cw-1","ask":1,"question":"which?","asker":"cy",)"
                           R"("since":"2026-12-27T09:00:00Z"}],"decided":[]})");
  open(yard->server().socket_path());
  ASSERT_TRUE(
      until([](const Cabwright& c) { return c.shown_yard().model && !c.shown_yard().model->open_asks.empty(); }));
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.change(cx, [](model::Model& m) { return m.select(Selected::Conversation{"cy"}); });
  });
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.change(cx, [](model::Model& m) { return m.select(Selected::Decision{"cw-1"}); });
  });
  EXPECT_EQ(st().settings.mode_of("this machine"), model::Mode::Decisions);
  EXPECT_NE(support::read_file(settings_path()).find("decisions"), std::string::npos);
  EXPECT_EQ(st().open_yards.at("this machine").place.value().row(model::Mode::Chat),
            Selected(Selected::Conversation{"cy"}));
  EXPECT_EQ(st().view.kept_spot->first, "cy");
  // Back to the same conversation: the spot is given back and taken out.
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.change(cx, [](model::Model& m) { return m.select(Selected::Conversation{"cy"}); });
  });
  EXPECT_FALSE(st().view.kept_spot);
  EXPECT_EQ(st().settings.mode_of("this machine"), model::Mode::Chat);
}

TEST_F(Harness, ResultsOfNoOpenYardAndStaleStampsAreDropped) {
  serve_ann(*yard);
  open(yard->server().socket_path());
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  const std::size_t before = yard->server().count();
  act([](Cabwright& c, Cabwright::Cx& cx) { c.run_in(99, {model::Effect::Crew{}}, cx); });
  EXPECT_EQ(yard->server().count(), before);
  bool applied = true;
  act([&](Cabwright& c, Cabwright::Cx& cx) {
    const std::uint64_t old = c.shown_yard().model->reads.stamp();
    const std::uint64_t newer = c.shown_yard().model->reads.stamp();
    EXPECT_TRUE(
        c.fresh_in(c.shown_yard().key, model::Read::Crew, newer, cx, [](model::Model&) { return model::Effects{}; }));
    applied =
        c.fresh_in(c.shown_yard().key, model::Read::Crew, old, cx, [](model::Model&) { return model::Effects{}; });
  });
  EXPECT_FALSE(applied);
}

TEST_F(Harness, AResultAskedWhileShownLandsOnTheYardAfterItWasLeft) {
  auto far = support::FakeYard::socket();
  serve_ann(*yard);
  serve_ann(*far);
  write_settings(sockets_settings({{"near", yard->server().socket_path()}, {"far", far->server().socket_path()}},
                                  "near"));
  open("/nowhere/yard.sock");
  ASSERT_TRUE(until([&](const Cabwright& c) { return c.shown_yard().model && c.held("far")->model.has_value(); }));
  yard->result("Crew", R"([{"name":"dee","state":"running","status":"idle"}])");
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.run_in(c.shown_yard().key, {model::Effect::Crew{}}, cx);
    c.set(c.settings.opening("far"), cx);
    c.reopen_anew(std::nullopt, cx);
  });
  ASSERT_TRUE(until([](const Cabwright& c) {
    const auto& m = c.held("near")->model;
    return m && !m->crew.empty() && m->crew[0].name == "dee";
  }));
  EXPECT_EQ(st().yard_name, "far");
  EXPECT_EQ(st().shown_yard().key, 2u);
  EXPECT_EQ(st().shown_yard().model->crew[0].name, "cy");
  EXPECT_EQ(st().leave_count, 2u) << "showing the first yard at start left none, and counts too";
}

TEST_F(Harness, NewsOfHeldAndShownYardsMakeOneNotificationAfterTheBurst) {
  auto far = support::FakeYard::socket();
  serve_ann(*yard);
  serve_ann(*far);
  auto near_feed = yard->next_stream();
  auto far_feed = far->next_stream();
  write_settings(sockets_settings({{"near", yard->server().socket_path()}, {"far", far->server().socket_path()}},
                                  "near", R"(,"notifications":{"on":true,"mail":true,"decisions":true,"notices":true})"));
  open("/nowhere/yard.sock");
  ASSERT_TRUE(until([&](const Cabwright& c) { return c.shown_yard().model && c.held("far")->model.has_value(); }));
  EXPECT_EQ(told->asked, 1);
  EXPECT_TRUE(st().permission && st().permission->granted());
  near_feed->push(mail_event(6, "cy", "ann", "from near"));
  far_feed->push(mail_event(6, "cy", "ann", "from far"));
  ASSERT_TRUE(until([](const Cabwright& c) { return c.burst.items().size() == 2; }));
  EXPECT_TRUE(told->shown.empty());
  driver->advance(3s);
  ASSERT_EQ(told->shown.size(), 1u);
  EXPECT_EQ(told->shown[0].title, "2 new in 2 yards");
  EXPECT_TRUE(st().burst.items().empty());
  // A switch of yards in the middle of a burst changes nothing of it.
  near_feed->push(mail_event(7, "cy", "ann", "again"));
  ASSERT_TRUE(until([](const Cabwright& c) { return c.burst.items().size() == 1; }));
  act([](Cabwright& c, Cabwright::Cx& cx) { c.reopen_anew(std::string("far"), cx); });
  driver->advance(3s);
  ASSERT_EQ(told->shown.size(), 2u);
  EXPECT_EQ(told->shown[1].yard, "near");
  EXPECT_EQ(told->shown[1].title, "near · cy");
}

TEST_F(Harness, NewsInViewIsToldOnlyWhileTheWindowIsNotInFront) {
  serve_ann(*yard);
  auto feed = yard->next_stream();
  write_settings(R"({"notifications":{"on":true,"mail":true}})");
  open(yard->server().socket_path());
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.change(cx, [](model::Model& m) { return m.select(model::Selected::Conversation{"cy"}); });
  });
  driver->set_active(true);
  feed->push(mail_event(6, "cy", "ann", "seen here"));
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model->head == 6; }));
  EXPECT_TRUE(st().burst.items().empty());
  driver->set_active(false);
  feed->push(mail_event(7, "cy", "ann", "not seen"));
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model->head == 7; }));
  ASSERT_EQ(st().burst.items().size(), 1u);
  EXPECT_TRUE(st().burst.items()[0].second.in_view);
}

TEST_F(Harness, AChangedSwitchDropsTheBurstAndItsWaitPostsNothing) {
  serve_ann(*yard);
  auto feed = yard->next_stream();
  write_settings(R"({"notifications":{"on":true,"mail":true}})");
  open(yard->server().socket_path());
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  feed->push(mail_event(6, "cy", "ann", "hello"));
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.burst.items().empty(); }));
  driver->advance(1s);
  act([](Cabwright& c, Cabwright::Cx& cx) {
    settings::Settings s = c.settings;
    s.notifications.notices = true;
    c.set(s, cx);
  });
  EXPECT_TRUE(st().burst.items().empty());
  driver->advance(3s);
  EXPECT_TRUE(told->shown.empty());
}

TEST_F(Harness, TheBadgeCountsUnreadLettersAndWaitingDecisionsOfEveryYard) {
  serve_ann(*yard);
  yard->result("UserInbox", R"({"mail":[{"seq":3,"from":"cy","to":"ann","text":"a","read":false},)"
                            R"({"seq":4,"from":"cy","to":"ann","text":"b","read":false}],"unread":2})");
  yard->result("UserAsks", R"({"open":[{"bead":"cw-1","ask":1,"question":"which?","asker":"cy",)"
                           R"("since":"2026-12-27T09:00:00Z"}],"decided":[]})");
  open(yard->server().socket_path());
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  driver->run_until_parked();
  ASSERT_FALSE(badges.empty());
  EXPECT_EQ(badges.back(), state::Counts::of(*st().shown_yard().model).badge());
  EXPECT_EQ(state::Counts::of(*st().shown_yard().model).decisions, 1u);
  EXPECT_EQ(std::count(badges.begin(), badges.end(), badges.back()), 1) << "set only when it changes";
}

TEST_F(Harness, ClosingHidesOnlyWhileAMenuBarItemIsShown) {
  serve_ann(*yard);
  open(yard->server().socket_path());
  EXPECT_TRUE(st().settings.menu_bar);
  driver->window().request_close();
  driver->run_until_parked();
  EXPECT_FALSE(driver->has_window()) << "no tray item: the window closes";
}

TEST_F(Harness, AnUnsentMailGoesBackToTheLineOrToItsDraft) {
  serve_ann(*yard);
  open(yard->server().socket_path());
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.change(cx, [](model::Model& m) { return m.select(model::Selected::Conversation{"cy"}); });
    c.words.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("typed since", lx); });
    c.unsent("this machine", "cy", "cy", rail::Unsent{std::nullopt, "kept words", {}, "the yard was away"}, cx);
  });
  EXPECT_EQ(st().shown_yard().model->notice, "not sent to cy: the yard was away");
  EXPECT_EQ(st().words.read().value(), "kept words typed since");
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.unsent("this machine", "bo", "bo", rail::Unsent{std::nullopt, "to bo", {}, "no"}, cx);
  });
  EXPECT_EQ(st().drafts.by_yard.at("this machine").at("bo").text, "to bo");
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.unsent("far", "bo", "bo", rail::Unsent{std::nullopt, "other", {}, "no"}, cx);
  });
  EXPECT_EQ(st().shown_yard().model->notice, "not sent to bo in far: no");
  EXPECT_EQ(st().drafts.yard, "this machine");
}

TEST_F(Harness, ANoticeBeforeTheModelWaitsForIt) {
  refuse_threads = true;
  open(yard->server().socket_path());
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.notice("first", cx);
    c.notice("", cx);
  });
  EXPECT_EQ(st().notice_before_model, "first");
}

TEST(Held, AMoveTakesTheControlAlongAndOnlyTheLastOwnerStopsIt) {
  session::FollowControl control;
  {
    state::Yard first;
    first.follow = control;
    state::Yard second(std::move(first));
    EXPECT_FALSE(first.follow);
    state::Yard third;
    third = std::move(second);
    EXPECT_FALSE(second.follow);
    {
      state::Yard gone(std::move(first));  // the moved-from state holds nothing to stop
    }
    EXPECT_FALSE(control.stopped());
  }
  EXPECT_TRUE(control.stopped());
}

TEST_F(Harness, ReplacingAYardsEntryStopsTheControlLeftInIt) {
  refuse_threads = true;
  open(yard->server().socket_path());
  session::FollowControl left;
  act([&](Cabwright& c, Cabwright::Cx&) {
    c.shown_yard().follow = left;
    c.shown_yard() = state::Yard{};
  });
  EXPECT_TRUE(left.stopped());
}

TEST(FailureNotice, JoinsTheFiveSentencesInOrderMadePlain) {
  model::State s;
  s.pairing_error = "the pairing could not be read: no";
  s.arrivals_error = "the arrivals could not be read: a\x07" "b";
  s.telemetry_error = "the telemetry switch could not be read: kept";
  EXPECT_EQ(failure_notice(s), "the arrivals could not be read: ab; the pairing could not be read: no");
  EXPECT_FALSE(s.arrivals_error || s.pairing_error);
  EXPECT_TRUE(s.telemetry_error);
  model::State none;
  EXPECT_FALSE(failure_notice(none));
}

// A member's hosted yard that its owner no longer opens to the member.
class Removed : public Harness {
 protected:
  void SetUp() override {
    serve_ann(*yard);
    write_settings(R"({"yards":[{"name":"here","socket":")" + yard->server().socket_path() +
                   R"("},{"name":"club","address":"https://edge.example","token_file":"club.token",)"
                   R"("session_file":"club.session","handle":"ann","edge_yard":"bo/club"}],"open":")" + open_name +
                   R"("})");
    open("/nowhere/yard.sock");
    ASSERT_TRUE(
        until([](const Cabwright& c) { return c.yard_name == "here" ? c.shown_yard().model.has_value() : true; }));
  }
  std::string open_name = "club";
};

TEST_F(Removed, GoneWhileShownItIsLeftAndTheSettingsYardOpened) {
  ASSERT_EQ(st().yard_name, "club");
  act([](Cabwright& c, Cabwright::Cx& cx) { c.told_of(c.shown_yard().key, session::Update::YardGone{}, cx); });
  EXPECT_EQ(st().yard_name, "here");
  EXPECT_FALSE(st().settings.yard("club"));
  EXPECT_FALSE(held("club"));
  EXPECT_FALSE(st().held("here") != nullptr);
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  EXPECT_EQ(st().yard_message, "bo removed your access to club.");
  EXPECT_EQ(support::read_file(settings_path()).find("club"), std::string::npos);
}

TEST_F(Removed, GoneWhileHeldItsStateIsForgotten) {
  act([](Cabwright& c, Cabwright::Cx& cx) {
    const std::uint64_t club = c.shown_yard().key;
    c.set(c.settings.opening("here"), cx);
    c.reopen_anew(std::nullopt, cx);
    EXPECT_EQ(c.held("club")->key, club);
    c.told_of(club, session::Update::YardGone{}, cx);
  });
  EXPECT_EQ(st().yard_name, "here");
  EXPECT_FALSE(held("club"));
  EXPECT_FALSE(st().settings.yard("club"));
  EXPECT_FALSE(st().status_words.count("club"));
}

// A yard that let this device go is not listed again when its removal cannot be written
// (it would only say so again): its files wait for the next write that gets through.
TEST_F(Removed, GoneWhileTheSettingsCannotBeWrittenItsFilesWaitForAWriteThatDoes) {
  const auto token = settings_path().parent_path() / "club.token";
  auto place = files::token_place(token);
  ASSERT_TRUE(place);
  ASSERT_TRUE(std::move(*place).keep_as("tok", std::nullopt, files::TOKEN));
  act([](Cabwright& c, Cabwright::Cx&) {
    if (c.writer) {
      ASSERT_TRUE(c.writer->settle(std::chrono::milliseconds(5000)));
    }
  });
  std::filesystem::remove(settings_path());
  std::filesystem::create_directory(settings_path());
  act([](Cabwright& c, Cabwright::Cx& cx) { c.told_of(c.shown_yard().key, session::Update::YardGone{}, cx); });
  ASSERT_TRUE(until([](const Cabwright& c) { return c.yard_message.has_value(); }));
  EXPECT_EQ(*st().yard_message,
            "The settings could not be written (Is a directory): the files of club go once the settings are written.");
  EXPECT_TRUE(std::filesystem::exists(token));
  EXPECT_FALSE(st().settings.yard("club"));

  std::filesystem::remove(settings_path());
  act([](Cabwright& c, Cabwright::Cx& cx) { c.set(c.settings.with_mode("here", settings::Mode::Timetable), cx); });
  ASSERT_TRUE(until([&](const Cabwright&) { return !std::filesystem::exists(token); }));
  ASSERT_TRUE(until([](const Cabwright& c) { return c.yard_message == "bo removed your access to club."; }));
  EXPECT_EQ(support::read_file(settings_path()).find("club"), std::string::npos);
}

}  // namespace
}  // namespace window::test
// Keys through the real table on the sample yard: the root's context per situation, the
// routes, modes kept across switches and restarts, tab, the Escape chain, notices, copy,
// references and rows brought forward.
#include <gtest/gtest.h>

#include "window/keys/actions.h"
#include "window_keys/sample.h"

namespace window::test {
namespace {

using S = model::Selected;
using M = model::Mode;

class Keys : public OnSample {};

TEST_F(Keys, TheRootCarriesOneContextChosenOnEveryDraw) {
  open_sample();
  struct Case {
    const char* name;
    std::function<void(Cabwright&, Cabwright::Cx&)> set;
    const char* context;
  };
  const std::string first = st().shown_yard().model->order_in(M::Decisions).front().as<S::Decision>()->bead;
  const std::vector<Case> cases = {
      {"the arrivals row", [&](Cabwright& c, Cabwright::Cx& cx) { c.select(S::Arrivals{}, cx); },
       "CabwrightNoLine"},
      {"a conversation", [&](Cabwright& c, Cabwright::Cx& cx) { c.select(S::Conversation{"able"}, cx); },
       "Cabwright"},
      {"a card with the window's focus", [&](Cabwright& c, Cabwright::Cx& cx) { c.select(S::Decision{first}, cx); },
       "CabwrightNoLine"},
      {"a card with its words line focused",
       [&](Cabwright& c, Cabwright::Cx&) { win().focus(c.words.read().focus); }, "Cabwright"},
      {"the decided filter focused on the yard row",
       [&](Cabwright& c, Cabwright::Cx& cx) {
         c.select(S::Yard{}, cx);
         win().focus(c.decisions.decided_filter.read().focus);
       },
       "Cabwright"},
      {"the settings panel", [&](Cabwright& c, Cabwright::Cx&) {
         win().focus(c.focus);
         c.settings_open = true;
       }, "Cabwright"},
      {"the switcher over the panel", [&](Cabwright& c, Cabwright::Cx&) { c.switcher_at = 0; }, "CabwrightSwitch"},
      {"the stop question", [&](Cabwright& c, Cabwright::Cx&) {
         c.switcher_at.reset();
         c.settings_open = false;
         c.stop_question = setup::Down{};
       }, "Cabwright"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    act([&](Cabwright& w, Cabwright::Cx& cx) {
      c.set(w, cx);
      cx.notify();
    });
    EXPECT_EQ(context(), c.context);
    const kit::Node* root = win().find("cabwright");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->context, c.context);
  }
}

TEST_F(Keys, ModeKeysWrapAroundAndTheModeIsKept) {
  open_sample();
  ASSERT_EQ(st().settings.mode_of(st().yard_name), M::Chat);
  struct Case {
    const char* keys;
    M mode;
  };
  for (const auto& c : std::vector<Case>{{"secondary-]", M::Decisions},
                                         {"secondary-]", M::Timetable},
                                         {"secondary-]", M::Chat},
                                         {"secondary-[", M::Timetable},
                                         {"secondary-[", M::Decisions},
                                         {"secondary-[", M::Chat}}) {
    EXPECT_TRUE(driver->press(c.keys));
    EXPECT_EQ(st().settings.mode_of(st().yard_name), c.mode);
    EXPECT_EQ(kept().mode_of(st().yard_name), c.mode);
    // Chat is never stored.
    EXPECT_EQ(kept().modes.count(st().yard_name), c.mode == M::Chat ? 0u : 1u);
    ASSERT_TRUE(selected());
    EXPECT_EQ(mode_of(*selected()), c.mode);
  }
}

TEST_F(Keys, TabWalksTheModesOrderAndModesLandOnTheirKeptRows) {
  open_sample();
  const auto chat = st().shown_yard().model->order_in(M::Chat);
  ASSERT_GE(chat.size(), 3u);
  const auto at = [&](const S& s) { return std::find(chat.begin(), chat.end(), s) - chat.begin(); };
  const auto start = at(*selected());
  EXPECT_TRUE(driver->press("tab"));
  EXPECT_EQ(at(*selected()), (start + 1) % static_cast<long>(chat.size()));
  EXPECT_TRUE(driver->press("tab"));
  const S left = *selected();
  EXPECT_TRUE(driver->press("shift-tab"));
  EXPECT_TRUE(driver->press("tab"));
  EXPECT_EQ(*selected(), left);

  EXPECT_TRUE(driver->press("secondary-]"));
  ASSERT_TRUE(selected());
  EXPECT_TRUE(selected()->is<S::Decision>());
  EXPECT_TRUE(driver->press("tab"));
  const S decision = *selected();
  EXPECT_TRUE(driver->press("secondary-["));
  EXPECT_EQ(*selected(), left);
  EXPECT_TRUE(driver->press("secondary-]"));
  EXPECT_EQ(*selected(), decision);

  // The timetable's first visit lands on the arrivals, and its rows wrap.
  EXPECT_TRUE(driver->press("secondary-]"));
  EXPECT_EQ(*selected(), S(S::Arrivals{}));
  EXPECT_TRUE(driver->press("shift-tab"));
  EXPECT_EQ(*selected(), st().shown_yard().model->order_in(M::Timetable).back());
}

TEST_F(Keys, TheModeIsReadBackAfterARestart) {
  write_settings(R"({"modes":{"this machine":"timetable"}})");
  open_sample();
  EXPECT_EQ(st().yard_name, "this machine");
  EXPECT_EQ(*selected(), S(S::Arrivals{}));
  EXPECT_NE(win().find("row arrivals"), nullptr);
}

TEST_F(Keys, AskingForTheShownModeDoesNothingAtAll) {
  open_sample();
  act([](Cabwright& c, Cabwright::Cx&) { c.settings_open = true; });
  std::filesystem::remove(settings_path());
  mode(M::Chat);
  EXPECT_TRUE(st().settings_open);
  EXPECT_FALSE(std::filesystem::exists(settings_path()));
}

TEST_F(Keys, EnteringAndLeavingTheTimetableRecordsTheSeenMark) {
  open_sample();
  act([](Cabwright& c, Cabwright::Cx&) {
    c.shown_yard().model->unseen_beads.insert("some-bead");
    c.shown_yard().model->head += 3;
  });
  const std::uint64_t head = st().shown_yard().model->head;
  mode(M::Decisions);
  EXPECT_FALSE(st().shown_yard().model->unseen_beads.empty());
  mode(M::Timetable);
  EXPECT_TRUE(st().shown_yard().model->unseen_beads.empty());
  EXPECT_EQ(st().shown_yard().model->timetable_stamp, head);
  EXPECT_EQ(kept().timetable_seen_of(st().yard_name), head);
}

TEST_F(Keys, QuestionMarkShowsTheKeysAndEscapeTakesThemAwayFirst) {
  open_sample();
  select(S::Arrivals{});
  EXPECT_TRUE(driver->press("?"));
  EXPECT_TRUE(st().layers.keys_shown);
  act([](Cabwright& c, Cabwright::Cx&) { c.drawer_bead = "some-bead"; });
  EXPECT_TRUE(driver->press("escape"));
  EXPECT_FALSE(st().layers.keys_shown);
  EXPECT_TRUE(st().drawer_bead);
  EXPECT_TRUE(driver->press("escape"));
  EXPECT_FALSE(st().drawer_bead);
  // Nothing left to undo.
  EXPECT_TRUE(driver->press("escape"));
  // In a conversation "?" is typing, not the overlay.
  select(S::Conversation{"able"});
  driver->press("?");
  EXPECT_FALSE(st().layers.keys_shown);
}

TEST_F(Keys, TheSwitcherTakesItsOwnKeysOnly) {
  write_settings(R"({"yards":[{"name":"this machine"},{"name":"b","socket":"/nowhere/b.sock"},)"
                 R"({"name":"c","socket":"/nowhere/c.sock"}],"open":"this machine"})");
  open_sample();
  const S before = *selected();
  act([](Cabwright& c, Cabwright::Cx&) { c.switcher_at = 0; });
  EXPECT_TRUE(driver->press("up"));
  EXPECT_EQ(st().switcher_at, 0u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(driver->press("down"));
  EXPECT_EQ(st().switcher_at, 2u);
  driver->press("tab");
  driver->press("x");
  EXPECT_EQ(*selected(), before);
  EXPECT_TRUE(driver->press("?"));
  EXPECT_TRUE(st().layers.keys_shown);
  // The overlay lists the switcher's keys, ctrl named as such.
  const kit::Node* overlay = win().find("keys overlay");
  ASSERT_NE(overlay, nullptr);
  const std::string drawn = win().dump();
  EXPECT_NE(drawn.find("opens the yard they are on"), std::string::npos);
  EXPECT_NE(drawn.find("ctrl+shift+l"), std::string::npos);
  EXPECT_EQ(drawn.find("cmd+"), std::string::npos);
  EXPECT_TRUE(driver->press("escape"));
  EXPECT_FALSE(st().layers.keys_shown);
  // An index past the list opens nothing and leaves the switcher.
  act([](Cabwright& c, Cabwright::Cx&) { c.switcher_at = 7; });
  EXPECT_TRUE(driver->press("enter"));
  EXPECT_EQ(st().switcher_at, 7u);
}

TEST_F(Keys, TheAboutCardCoversTheSwitcherAndTheCardBehindIt) {
  open_sample();
  mode(M::Decisions);
  ASSERT_TRUE(st().card());
  const auto card = *st().card();
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.switcher_at = 0;
    c.layers.about = state::About{};
    cx.notify();
  });
  EXPECT_EQ(context(), "Cabwright");
  EXPECT_EQ(win().find("cabwright")->context, "Cabwright");
  // Neither the card's keys nor the switcher's act behind it.
  driver->press("1");
  driver->press("x");
  EXPECT_EQ(st().shown_yard().model->choices.count(card), 0u);
  driver->press("down");
  EXPECT_EQ(st().switcher_at, 0u);
  EXPECT_TRUE(driver->press("escape"));
  EXPECT_FALSE(st().layers.about);
  EXPECT_EQ(st().switcher_at, 0u);
  EXPECT_EQ(context(), "CabwrightSwitch");
}

TEST_F(Keys, TabMovesBetweenTheFeedbackFormsTwoLines) {
  open_sample();
  const S before = *selected();
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.layers.feedback = feedback::Feedback{};
    c.layers.feedback->message = input::Line::make(cx.app());
    c.layers.feedback->email = input::Line::make(cx.app());
    c.settings_open = true;
    cx.notify();
  });
  EXPECT_TRUE(driver->press("tab"));
  EXPECT_TRUE(st().layers.feedback->message.read().focus.is_focused(win()));
  EXPECT_TRUE(driver->press("shift-tab"));
  EXPECT_TRUE(st().layers.feedback->email.read().focus.is_focused(win()));
  EXPECT_TRUE(driver->press("tab"));
  EXPECT_TRUE(st().layers.feedback->message.read().focus.is_focused(win()));
  EXPECT_EQ(*selected(), before);
  EXPECT_TRUE(st().settings_open);
  act([](Cabwright& c, Cabwright::Cx&) { c.layers.feedback->sent = true; });
  EXPECT_TRUE(driver->press("tab"));
  EXPECT_TRUE(st().layers.feedback->message.read().focus.is_focused(win()));
}

TEST_F(Keys, XAndShiftXMarkTheNoticesReadOnTheYardRow) {
  open_sample();
  select(S::Yard{});
  ASSERT_EQ(context(), "CabwrightNoLine");
  auto throughs = [&] {
    std::vector<std::string> out;
    for (const auto& b : sample->yard().bodies("AckUserNotifications")) {
      auto v = json::parse(b);
      out.push_back(std::to_string(v->find("through")->as_unsigned()));
    }
    return out;
  };
  EXPECT_TRUE(driver->press("x"));
  ASSERT_TRUE(until([&](const Cabwright& c) { return c.shown_yard().model->notifications[4].read; }));
  EXPECT_EQ(throughs(), (std::vector<std::string>{"5"}));
  EXPECT_FALSE(st().shown_yard().model->notifications[5].read);
  EXPECT_TRUE(driver->press("shift-x"));
  ASSERT_TRUE(until([&](const Cabwright& c) { return c.shown_yard().model->notifications[7].read; }));
  EXPECT_EQ(throughs(), (std::vector<std::string>{"5", "8"}));
  EXPECT_TRUE(driver->press("x"));
  EXPECT_TRUE(driver->press("shift-x"));
  driver->run_until_parked();
  EXPECT_EQ(throughs().size(), 2u);
  // Elsewhere shift-x sends nothing and the selection stays.
  select(S::Arrivals{});
  EXPECT_TRUE(driver->press("shift-x"));
  EXPECT_EQ(*selected(), S(S::Arrivals{}));
  EXPECT_EQ(throughs().size(), 2u);
}

TEST_F(Keys, ARefusedAcknowledgementSaysSoAtTheYardRow) {
  open_sample();
  sample->yard().refuse("AckUserNotifications", "busy", "not now");
  select(S::Yard{});
  EXPECT_TRUE(driver->press("x"));
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.shown_yard().model->notice.empty(); }));
  EXPECT_EQ(st().shown_yard().model->notice.rfind("your notices could not be marked read: ", 0), 0u)
      << st().shown_yard().model->notice;
  EXPECT_FALSE(st().shown_yard().model->notifications[4].read);
}

TEST_F(Keys, TextSizeAndLookKeysGoThroughTheWindowsTable) {
  open_sample();
  EXPECT_TRUE(driver->press("secondary-="));
  EXPECT_TRUE(driver->press("secondary-shift-l"));
  driver->run_until_parked();
  EXPECT_EQ(st().settings.text, 15);
  EXPECT_EQ(kept().text, 15);
  EXPECT_EQ(kept().look, theme::next(theme::Look::Auto));
  EXPECT_EQ(*driver->app().global<theme::Look>(), kept().look);
}

TEST_F(Keys, EscapeUndoesOneThingOnACard) {
  open_sample();
  mode(M::Decisions);
  ASSERT_TRUE(selected() && selected()->is<S::Decision>());
  const auto card = *st().card();
  // A decline waiting for its reason is left first, keeping the words.
  act([&](Cabwright& c, Cabwright::Cx& cx) {
    c.declining = card;
    c.words.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("why not", lx); });
    win().focus(c.words.read().focus);
    (void)cx;
  });
  EXPECT_TRUE(driver->press("escape"));
  EXPECT_FALSE(st().declining);
  EXPECT_TRUE(win().own_focus() == win().own_focus());
  EXPECT_TRUE(st().focus.is_focused(win()));
  EXPECT_EQ(st().words.read().value(), "why not");
  EXPECT_TRUE(driver->press("1"));
  EXPECT_EQ(st().shown_yard().model->choices.count(card), 1u);
  act([&](Cabwright& c, Cabwright::Cx&) { c.shown_yard().typed[card] = "kept"; });
  EXPECT_TRUE(driver->press("escape"));
  EXPECT_EQ(st().shown_yard().model->choices.count(card), 0u);
  EXPECT_EQ(st().words.read().value(), "why not");
  EXPECT_TRUE(driver->press("escape"));
  EXPECT_EQ(st().words.read().value(), "");
  EXPECT_EQ(st().shown_yard().typed.count(card), 0u);
}

TEST_F(Keys, ARowChangeForgetsTheSecretAndTheKeptReadingPlace) {
  open_sample();
  act([](Cabwright& c, Cabwright::Cx&) {
    c.decisions.secret_values = {"hunter2"};
    c.decisions.secret_line.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("typed", lx); });
    c.view.keep_stage = 0;
    c.view.correction = 30;
  });
  EXPECT_TRUE(driver->press("tab"));
  EXPECT_TRUE(st().decisions.secret_values.empty());
  EXPECT_EQ(st().decisions.secret_line.read().value(), "");
  EXPECT_EQ(st().view.keep_stage, 2);
}

TEST_F(Keys, WordsStayWithTheirRow) {
  open_sample();
  select(S::Conversation{"able"});
  act([](Cabwright& c, Cabwright::Cx&) {
    c.words.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("draft for the yardmaster", lx); });
  });
  select(S::Yard{});
  EXPECT_EQ(st().words.read().value(), "");
  act([](Cabwright& c, Cabwright::Cx&) {
    c.words.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("not kept", lx); });
  });
  select(S::Conversation{"able"});
  EXPECT_EQ(st().words.read().value(), "draft for the yardmaster");
  EXPECT_TRUE(st().words.read().focus.is_focused(win()));
  select(S::Yard{});
  EXPECT_TRUE(st().focus.is_focused(win()));
}

TEST_F(Keys, CopyPutsThePlainTextAndNeverAMaskedLines) {
  open_sample();
  select(S::Arrivals{});
  act([](Cabwright& c, Cabwright::Cx&) {
    c.selection.update([](sel::Selection& s, kit::Context<sel::Selection>&) {
      s.anchor = sel::Spot{};
      s.source = std::make_shared<const std::string>("rm \xE2\x80\xAE-rf\x1b[2J done");
      s.range = {0, s.source->size()};
    });
  });
  EXPECT_TRUE(driver->press("secondary-c"));
  ASSERT_TRUE(driver->clipboard());
  EXPECT_EQ(driver->clipboard()->text, "rm -rf[2J done");
  driver->set_clipboard(kit::ClipboardItem{std::string("before"), std::nullopt});
  act([&](Cabwright& c, Cabwright::Cx& cx) { c.copy(win(), cx); });
  EXPECT_EQ(driver->clipboard()->text, "rm -rf[2J done");
  driver->set_clipboard(kit::ClipboardItem{std::string("before"), std::nullopt});
  act([&](Cabwright& c, Cabwright::Cx& cx) {
    win().focus(c.decisions.secret_line.read().focus);
    c.copy(win(), cx);
  });
  EXPECT_EQ(driver->clipboard()->text, "before");
}

TEST_F(Keys, JumpsAndPagesNeedASelectionAndAClosedPanel) {
  open_sample();
  select(S::Yard{});
  act([](Cabwright& c, Cabwright::Cx&) { c.settings_open = true; });
  const auto before = st().view.talk_scroll.offset();
  EXPECT_TRUE(driver->press("secondary-home"));
  EXPECT_TRUE(driver->press("pageup"));
  EXPECT_EQ(st().view.talk_scroll.offset(), before);
  act([](Cabwright& c, Cabwright::Cx&) { c.settings_open = false; });
  EXPECT_TRUE(driver->press("secondary-home"));
  EXPECT_EQ(st().view.talk_scroll.offset().y, 0.0f);
}

TEST_F(Keys, EnterReachesTheAwayDetailsOnlyWhereNoContextTakesIt) {
  open_sample();
  int details = 0;
  auto counting = driver->app().on_action<AwayDetails>([&](const AwayDetails&, kit::App&) { ++details; });
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.switcher_at = 7;
    cx.notify();
  });
  EXPECT_TRUE(driver->press("enter"));
  EXPECT_EQ(details, 0);
  act([&](Cabwright& c, Cabwright::Cx& cx) {
    c.switcher_at.reset();
    c.select(S::Yard{}, cx);
  });
  EXPECT_TRUE(driver->press("enter"));
  EXPECT_EQ(details, 0);
  act([&](Cabwright& c, Cabwright::Cx& cx) { c.settings_open = true; cx.notify(); });
  EXPECT_TRUE(driver->press("enter"));
  EXPECT_EQ(details, 1);
}

TEST_F(Keys, TheNewestLetterIsJumpedToOnlyInAConversation) {
  open_sample();
  select(S::Arrivals{});
  EXPECT_TRUE(driver->press("secondary-end"));
  EXPECT_TRUE(st().focus.is_focused(win()));
  select(S::Conversation{"able"});
  act([&](Cabwright& c, Cabwright::Cx& cx) {
    c.view.below = 3;
    win().focus(c.focus);
    // The panel open does not stop it.
    c.settings_open = true;
    c.jump_newest(win(), cx);
  });
  EXPECT_EQ(st().view.below, 0u);
  EXPECT_TRUE(st().words.read().focus.is_focused(win()));
}

TEST(Drawer, ABeadOpensBesideTheConversationWhenTheWindowHasTheRoom) {
  EXPECT_TRUE(drawer_fits(974, 14));
  EXPECT_FALSE(drawer_fits(973, 14));
  EXPECT_FALSE(drawer_fits(1363, 20));
  EXPECT_TRUE(drawer_fits(1365, 20));
}

TEST_F(Keys, AReferenceToABeadOpensTheDrawerOrTheBeadScreen) {
  open_sample();
  select(S::Conversation{"able"});
  const std::string bead = st().shown_yard().model->order_in(M::Decisions).front().as<S::Decision>()->bead;
  driver->resize({973, 640});
  act([&](Cabwright& c, Cabwright::Cx& cx) { c.open_reference(sel::RefTarget{sel::RefTarget::Bead{bead}}, win(), cx); });
  EXPECT_EQ(*selected(), S(S::Bead{bead}));
  EXPECT_FALSE(st().drawer_bead);
  select(S::Conversation{"able"});
  driver->resize({974, 640});
  act([&](Cabwright& c, Cabwright::Cx& cx) { c.open_reference(sel::RefTarget{sel::RefTarget::Bead{bead}}, win(), cx); });
  EXPECT_EQ(st().drawer_bead, bead);
  EXPECT_EQ(*selected(), S(S::Conversation{"able"}));
  // A waiting ask lands on its bead among the decisions.
  act([&](Cabwright& c, Cabwright::Cx& cx) {
    c.open_reference(sel::RefTarget{sel::RefTarget::Ask{bead, 1, true}}, win(), cx);
  });
  EXPECT_EQ(*selected(), S(S::Decision{bead}));
}

TEST_F(Keys, ForwardSelectsInTheShownYardAndDropsARowOfAnother) {
  open_sample();
  select(S::Yard{});
  act([](Cabwright& c, Cabwright::Cx& cx) { c.forward(c.yard_name, S::Conversation{"able"}, cx); });
  EXPECT_EQ(*selected(), S(S::Conversation{"able"}));
  EXPECT_GE(driver->activations(), 1);
  act([](Cabwright& c, Cabwright::Cx& cx) { c.forward(std::string("elsewhere"), S::Yard{}, cx); });
  EXPECT_EQ(*selected(), S(S::Conversation{"able"}));
  act([](Cabwright& c, Cabwright::Cx& cx) { c.forward(std::nullopt, std::nullopt, cx); });
  EXPECT_EQ(*selected(), S(S::Conversation{"able"}));
}

TEST_F(Keys, ForwardToAHeldYardSwitchesToIt) {
  serve_ann(*yard);
  write_settings(R"({"yards":[{"name":"this machine"},{"name":"two","socket":")" + yard->server().socket_path() +
                 R"("}],"open":"this machine"})");
  open_sample();
  ASSERT_TRUE(until([](const Cabwright& c) {
    const auto* h = c.held("two");
    return h != nullptr && h->model.has_value();
  }));
  select(S::Yard{});
  // The held yard is shown; a row it does not list is not selected in it.
  act([](Cabwright& c, Cabwright::Cx& cx) { c.forward(std::string("two"), S::Conversation{"able"}, cx); });
  EXPECT_EQ(st().yard_name, "two");
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  EXPECT_NE(*selected(), S(S::Conversation{"able"}));
  // A wish is met in whichever shown yard first lists it.
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.wanted = S::Conversation{"cy"};
    cx.notify();
  });
  EXPECT_EQ(*selected(), S(S::Conversation{"cy"}));
}

TEST_F(Keys, AWantedRowIsSelectedOnceTheShownYardListsIt) {
  open_sample();
  select(S::Yard{});
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.wanted = S::Conversation{"nobody-yet"};
    cx.notify();
  });
  EXPECT_EQ(*selected(), S(S::Yard{}));
  EXPECT_TRUE(st().wanted);
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.shown_yard().trouble = "the yard does not answer";
    c.wanted = S::Conversation{"able"};
    cx.notify();
  });
  EXPECT_EQ(*selected(), S(S::Yard{}));
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.shown_yard().trouble.reset();
    c.settings_open = true;
    cx.notify();
  });
  EXPECT_EQ(*selected(), S(S::Conversation{"able"}));
  EXPECT_FALSE(st().wanted);
  EXPECT_FALSE(st().settings_open);
}

}  // namespace
}  // namespace window::test

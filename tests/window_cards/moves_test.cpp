// Moving over asks: choosing and picking, unfolding, the switcher's row, the words line and
// the secret and type-back lines after each change, "i" and "/", another ask made current
// with its own words, asking about an ask, and the answers of putting aside and of ending a
// pairing.
#include "window_cards/cards.h"

namespace window::test {
namespace {

using S = model::Selected;

class Moves : public Cards {
 protected:
  void three_options() {
    give({open_ask("cw-1", 1, "which?")}, {with_options(1, {"A", "B", "C"})}, {}, S::Decision{"cw-1"});
  }
  std::uint64_t choice() {
    auto it = st().shown_yard().model->choices.find({"cw-1", 1});
    return it == st().shown_yard().model->choices.end() ? 0 : it->second;
  }
  template <class F>
  void run(F f) {
    act([&](Cabwright& c, Cabwright::Cx& cx) { f(c, cx); });
  }
  const std::string& placeholder() { return st().words.read().placeholder; }
  bool focused(const kit::Entity<input::Line>& line) { return line.read().focus.is_focused(driver->window()); }
};

TEST_F(Moves, UpAndDownWrapAndPicksStayWithinTheOptions) {
  three_options();
  run([](Cabwright& c, Cabwright::Cx& cx) { c.choice(1, cx); });
  EXPECT_EQ(choice(), 1u);
  run([](Cabwright& c, Cabwright::Cx& cx) { c.choice(-1, cx); });
  EXPECT_EQ(choice(), 3u);
  run([](Cabwright& c, Cabwright::Cx& cx) { c.choice(1, cx); });
  EXPECT_EQ(choice(), 1u);
  run([](Cabwright& c, Cabwright::Cx& cx) { c.pick(5, cx); });
  EXPECT_EQ(choice(), 1u);
  run([](Cabwright& c, Cabwright::Cx& cx) {
    c.declining = model::AskKey{"cw-1", 1};
    c.pick(2, cx);
  });
  EXPECT_EQ(choice(), 2u);
  EXPECT_FALSE(st().declining);
  // Behind the settings panel there is no card to move on.
  run([](Cabwright& c, Cabwright::Cx& cx) {
    c.settings_open = true;
    c.choice(1, cx);
    c.expand(cx);
    c.settings_open = false;
  });
  EXPECT_EQ(choice(), 2u);
  EXPECT_TRUE(st().shown_yard().model->expanded.empty());
}

TEST_F(Moves, NothingMovesWithoutTheBeadsRecordOrOnAnAskTakenBack) {
  give({open_ask("cw-1", 1, "which?")}, {}, {}, S::Decision{"cw-1"});
  run([](Cabwright& c, Cabwright::Cx& cx) {
    c.declining = model::AskKey{"cw-1", 1};
    c.choice(1, cx);
  });
  EXPECT_EQ(choice(), 0u);
  EXPECT_FALSE(st().declining);
  give({}, {with_options(1, {"A", "B"})}, {decided_ask("cw-1", 1, "which?", "taken back")}, S::Decided{"cw-1", 1});
  run([](Cabwright& c, Cabwright::Cx& cx) {
    c.choice(1, cx);
    c.pick(1, cx);
  });
  EXPECT_EQ(choice(), 0u);
}

TEST_F(Moves, TheSwitchersRowStopsAtBothEnds) {
  run([](Cabwright& c, Cabwright::Cx&) {
    c.settings.yards.resize(4);
    c.switcher_at = 0;
  });
  three_options();
  const std::pair<std::int64_t, std::size_t> steps[] = {{-1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 3}, {-1, 2}};
  for (auto [step, row] : steps) {
    run([step = step](Cabwright& c, Cabwright::Cx& cx) { c.choice(step, cx); });
    EXPECT_EQ(st().switcher_at, row) << step;
  }
  EXPECT_EQ(choice(), 0u);
}

TEST_F(Moves, ExpandTwiceLeavesTheCardAsItWas) {
  three_options();
  run([](Cabwright& c, Cabwright::Cx& cx) { c.expand(cx); });
  EXPECT_TRUE(st().shown_yard().model->expanded.count({"cw-1", 1}));
  EXPECT_TRUE(drawn("card cw-1 1"));
  run([](Cabwright& c, Cabwright::Cx& cx) { c.expand(cx); });
  EXPECT_FALSE(st().shown_yard().model->expanded.count({"cw-1", 1}));
  ASSERT_TRUE(click("expand cw-1 1"));
  EXPECT_TRUE(st().shown_yard().model->expanded.count({"cw-1", 1}));
}

TEST_F(Moves, TheWordsLinesPlaceholderSaysWhatEnterDoes) {
  three_options();
  EXPECT_EQ(placeholder(), "Words with the pick, or alone as a note (i)");
  run([](Cabwright& c, Cabwright::Cx& cx) {
    c.declining = model::AskKey{"cw-1", 1};
    c.shown(cx);
  });
  EXPECT_EQ(placeholder(), "Why decline? Enter sends, esc leaves");
  run([](Cabwright& c, Cabwright::Cx& cx) { c.choice(1, cx); });
  EXPECT_EQ(placeholder(), "Words with the pick, or alone as a note (i)");
  give({open_ask("cw-1@far", 1, "which?")}, {with_options(1, {"A"})}, {}, S::Decision{"cw-1@far"});
  EXPECT_EQ(placeholder(), "Words with the pick (i)") << model::describe(*st().shown_yard().model->selected);
  give({open_ask("cw-2", 1, "why?")}, {with_options(1, {})}, {}, S::Decision{"cw-2"});
  EXPECT_EQ(placeholder(), "Words wanted: Enter sends the answer (i)");
  give({}, {}, {decided_ask("cw-1", 1, "q", "answered")}, S::Decided{"cw-1", 1});
  EXPECT_EQ(placeholder(), "Words with the pick");
  run([](Cabwright& c, Cabwright::Cx& cx) { c.select(S::Grants{}, cx); });
  EXPECT_EQ(placeholder(), "");
  run([](Cabwright& c, Cabwright::Cx& cx) { c.select(S::Conversation{"cy"}, cx); });
  EXPECT_EQ(placeholder(), "Write to cy");
}

TEST_F(Moves, TheSecretLineCountsItsNamesAndStartsMaskedOnEveryCard) {
  api::OpenAsk a = open_ask("cw-1", 1, "tokens?");
  a.secret = api::Secret{"github", {"GH_TOKEN", "GH_USER"}, "two values"};
  a.concealed = false;  // what the yard says is not asked: the line starts masked all the same
  api::OpenAsk b = open_ask("cw-2", 1, "one?");
  b.secret = api::Secret{"npm", {"NPM"}, "one value"};
  give({a, b}, {}, {}, S::Decision{"cw-1"});
  EXPECT_EQ(st().decisions.secret_line.read().placeholder, "GH_TOKEN for the source github (1 of 2)");
  EXPECT_FALSE(st().decisions.secret_shown);
  EXPECT_TRUE(st().decisions.secret_line.read().shows_bullets());
  run([](Cabwright& c, Cabwright::Cx& cx) {
    c.decisions.secret_values = {"t"};
    c.shown(cx);
  });
  EXPECT_EQ(st().decisions.secret_line.read().placeholder, "GH_USER for the source github (2 of 2)");
  // Show holds on the same card, and ends with it.
  ASSERT_TRUE(click("show cw-1 1"));
  EXPECT_TRUE(st().decisions.secret_shown);
  EXPECT_EQ(text("show cw-1 1"), "Hide");
  run([](Cabwright& c, Cabwright::Cx& cx) { c.shown(cx); });
  EXPECT_TRUE(st().decisions.secret_shown);
  run([](Cabwright& c, Cabwright::Cx& cx) { c.select(S::Decision{"cw-2"}, cx); });
  EXPECT_FALSE(st().decisions.secret_shown);
  EXPECT_TRUE(st().decisions.secret_values.empty());
  EXPECT_EQ(st().decisions.secret_line.read().placeholder, "NPM for the source npm");
}

TEST_F(Moves, TheSameAskOfAnotherYardStartsBothLinesAfresh) {
  api::OpenAsk a = open_ask("cw-1", 1, "token?");
  a.secret = api::Secret{"github", {"A", "B"}, "x"};
  give({a}, {}, {}, S::Decision{"cw-1"});
  run([](Cabwright& c, Cabwright::Cx& cx) {
    c.decisions.secret_values = {"v"};
    c.decisions.secret_line.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("typed", lx); });
    c.decisions.typeback_line.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("1", lx); });
    c.shown(cx);
  });
  EXPECT_EQ(st().decisions.secret_line.read().value(), "typed");
  run([](Cabwright& c, Cabwright::Cx& cx) {
    ++c.shown_yard().key;
    c.shown(cx);
  });
  EXPECT_TRUE(st().decisions.secret_values.empty());
  EXPECT_EQ(st().decisions.secret_line.read().value(), "");
  EXPECT_EQ(st().decisions.typeback_line.read().value(), "");
}

TEST_F(Moves, TheSecretLineKeepsItsTextFromTheClipboardAndTheInputMethod) {
  api::OpenAsk a = open_ask("cw-1", 1, "token?");
  a.secret = api::Secret{"github", {"A"}, "x"};
  give({a}, {}, {}, S::Decision{"cw-1"});
  driver->set_clipboard(kit::ClipboardItem{"before", std::nullopt});
  ASSERT_TRUE(driver->mouse_down("secret box cw-1 1"));
  driver->mouse_up("secret box cw-1 1");
  driver->run_until_parked();
  ASSERT_TRUE(focused(st().decisions.secret_line));
  // The input method is told the text is hidden: it offers no suggestions and keeps none.
  EXPECT_TRUE(driver->window().ime_hints().secret);
  driver->type("hunter2");
  driver->press("secondary-a");
  driver->press("secondary-c");
  driver->press("secondary-x");
  driver->run_until_parked();
  EXPECT_EQ(driver->clipboard()->text, "before");
  EXPECT_NE(driver->primary().value_or(""), "hunter2");
  EXPECT_EQ(st().decisions.secret_line.read().value(), "hunter2");
}

TEST_F(Moves, ARunCardTakesTheFocusOffTheWordsLineUnlessItIsDeclined) {
  give({open_ask("cw-1", 1, "plain?")}, {with_options(1, {"A"})}, {}, S::Decision{"cw-1"});
  driver->window().focus(st().words.read().focus);
  run([](Cabwright& c, Cabwright::Cx& cx) { c.shown(cx); });
  EXPECT_TRUE(focused(st().words));
  api::OpenAsk r = open_ask("cw-2", 1, "run?");
  r.run = api::Run{};
  r.run->argv = {"x"};
  give({open_ask("cw-1", 1, "plain?"), r}, {with_options(1, {"A"})}, {}, S::Decision{"cw-2"});
  EXPECT_FALSE(focused(st().words));
  run([](Cabwright& c, Cabwright::Cx& cx) {
    c.declining = model::AskKey{"cw-2", 1};
    cx.notify();
  });
  redraw();
  driver->window().focus(st().words.read().focus);
  run([](Cabwright& c, Cabwright::Cx& cx) { c.shown(cx); });
  EXPECT_TRUE(focused(st().words));
}

TEST_F(Moves, IFocusesTheLineTheCardWants) {
  api::OpenAsk secret = open_ask("cw-1", 1, "token?");
  secret.secret = api::Secret{"github", {"A"}, "x"};
  secret.weight = {{"w", "weighty"}};
  api::OpenAsk runs = open_ask("cw-2", 1, "run?");
  runs.run = api::Run{};
  api::OpenAsk plain = open_ask("cw-3", 1, "plain?");
  give({secret, runs, plain}, {with_options(1, {"A"})}, {}, S::Decision{"cw-1"});
  auto i = [&] {
    kit::Window& win = driver->window();
    win.focus(st().focus);
    run([&](Cabwright& c, Cabwright::Cx& cx) { c.focus_words(win, cx); });
  };
  // Kind 2: the number first, then the secret.
  i();
  EXPECT_TRUE(focused(st().decisions.typeback_line));
  run([](Cabwright& c, Cabwright::Cx&) {
    c.decisions.typeback_line.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(" 1 ", lx); });
  });
  i();
  EXPECT_TRUE(focused(st().decisions.secret_line));
  // Declining it: the words line.
  run([](Cabwright& c, Cabwright::Cx&) { c.declining = model::AskKey{"cw-1", 1}; });
  i();
  EXPECT_TRUE(focused(st().words));
  // A run card: nothing unless declined.
  run([](Cabwright& c, Cabwright::Cx& cx) {
    c.declining.reset();
    c.select(S::Decision{"cw-2"}, cx);
  });
  i();
  EXPECT_FALSE(focused(st().words) || focused(st().decisions.secret_line) || focused(st().decisions.typeback_line));
  run([](Cabwright& c, Cabwright::Cx& cx) { c.select(S::Decision{"cw-3"}, cx); });
  i();
  EXPECT_TRUE(focused(st().words));
  // Elsewhere: nothing; behind the settings panel: nothing.
  run([](Cabwright& c, Cabwright::Cx&) { c.shown_yard().refused_approvals.insert({"cw-3", 1}); });
  i();
  EXPECT_FALSE(focused(st().words));
  run([](Cabwright& c, Cabwright::Cx&) {
    c.shown_yard().refused_approvals.clear();
    c.settings_open = true;
  });
  i();
  EXPECT_FALSE(focused(st().words));
}

TEST_F(Moves, EachAskKeepsItsOwnWords) {
  give({open_ask("cw-1", 1, "first?"), open_ask("cw-1", 2, "second?")}, {}, {}, S::Decision{"cw-1"});
  auto type = [&](const std::string& t) {
    run([&](Cabwright& c, Cabwright::Cx&) {
      c.words.update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(t, lx); });
    });
  };
  type("on one");
  run([](Cabwright& c, Cabwright::Cx& cx) {
    c.declining = model::AskKey{"cw-1", 1};
    c.select_ask("cw-1", 2, cx);
  });
  EXPECT_EQ(st().words.read().value(), "");
  EXPECT_FALSE(st().declining);
  run([](Cabwright& c, Cabwright::Cx& cx) { c.select_ask("cw-1", 1, cx); });
  EXPECT_EQ(st().words.read().value(), "on one");
  EXPECT_EQ(st().shown_yard().typed.at({"cw-1", 2}), "");
  // The ask already current: nothing is selected anew.
  type("more");
  run([](Cabwright& c, Cabwright::Cx& cx) { c.select_ask("cw-1", 1, cx); });
  EXPECT_EQ(st().words.read().value(), "more");
}

TEST_F(Moves, AskingAboutAnAskWritesItsReferenceOnceAtTheHeadOfTheConversation) {
  give({open_ask("cw-1", 1, "Should the cache go?\nmore")}, {}, {}, S::Decision{"cw-1"});
  run([&](Cabwright& c, Cabwright::Cx& cx) { c.ask_about_now(driver->window(), cx); });
  EXPECT_EQ(st().shown_yard().model->selected, S(S::Conversation{"cy"}));
  const std::string ref = "re cw-1 \"Should the cache go?\"";
  EXPECT_EQ(st().words.read().value(), ref + "\n\n");
  EXPECT_EQ(st().words.read().caret(), ref.size() + 1);
  run([](Cabwright& c, Cabwright::Cx& cx) { c.select(S::Decision{"cw-1"}, cx); });
  run([&](Cabwright& c, Cabwright::Cx& cx) { c.ask_about_now(driver->window(), cx); });
  EXPECT_EQ(st().words.read().value(), ref + "\n\n");
  // Behind the settings panel, nothing.
  run([&](Cabwright& c, Cabwright::Cx& cx) {
    c.select(S::Decision{"cw-1"}, cx);
    c.settings_open = true;
    c.ask_about_now(driver->window(), cx);
    c.settings_open = false;
  });
  EXPECT_EQ(st().shown_yard().model->selected, S(S::Decision{"cw-1"}));
}

TEST_F(Moves, AnAskerThatCannotBeWrittenToIsSaidInTheNotice) {
  api::OpenAsk a = open_ask("cw-1", 1, "q?");
  a.asker = "nobody-here";
  give({a}, {}, {}, S::Decision{"cw-1"});
  EXPECT_TRUE(drawn("ask unreachable cw-1 1"));
  EXPECT_FALSE(drawn("ask cw-1 1"));
  run([&](Cabwright& c, Cabwright::Cx& cx) { c.ask_about_now(driver->window(), cx); });
  EXPECT_FALSE(st().shown_yard().model->notice.empty());
  EXPECT_EQ(st().shown_yard().model->selected, S(S::Decision{"cw-1"}));
}

TEST_F(Moves, SlashOpensTheHistoryInTheDecisionsModeOnly) {
  kit::Window& win = driver->window();
  run([&](Cabwright& c, Cabwright::Cx& cx) { c.focus_filter(win, cx); });
  EXPECT_FALSE(st().shown_yard().model->show_decided);
  give({}, {}, {decided_ask("cw-1", 1, "q", "answered")});
  run([&](Cabwright& c, Cabwright::Cx& cx) { c.focus_filter(win, cx); });
  EXPECT_FALSE(st().shown_yard().model->show_decided);
  run([&](Cabwright& c, Cabwright::Cx& cx) {
    c.settings = c.settings.with_mode(c.yard_name, model::Mode::Decisions);
    c.focus_filter(win, cx);
  });
  EXPECT_TRUE(st().shown_yard().model->show_decided);
  redraw();
  EXPECT_TRUE(focused(st().decisions.decided_filter));
  run([&](Cabwright& c, Cabwright::Cx& cx) { c.focus_filter(win, cx); });
  EXPECT_TRUE(st().shown_yard().model->show_decided);
}

TEST_F(Moves, SlashBringsTheFilterIntoViewBelowALongWaitingList) {
  std::vector<api::OpenAsk> many;
  for (int i = 0; i < 80; ++i) many.push_back(open_ask("cw-" + std::to_string(i), 1, "waiting?"));
  give(many, {}, {decided_ask("cw-x", 1, "q", "answered")});
  EXPECT_FALSE(drawn("decided"));
  kit::Window& win = driver->window();
  run([&](Cabwright& c, Cabwright::Cx& cx) {
    c.settings = c.settings.with_mode(c.yard_name, model::Mode::Decisions);
    c.focus_filter(win, cx);
  });
  redraw();
  ASSERT_TRUE(drawn("decided filter"));
  driver->type("zz");
  driver->run_until_parked();
  EXPECT_EQ(st().shown_yard().model->decided_filter, "zz");
}

TEST_F(Moves, OnlyALeftPressFocusesTheLineOfItsBox) {
  give({open_ask("cw-1", 1, "why?")}, {with_options(1, {})}, {}, S::Decision{"cw-1"});
  // On the box's edge, beside the line itself.
  auto box = driver->bounds("words box cw-1 1");
  ASSERT_TRUE(box);
  const kit::Point edge{box->x + 3, box->y + box->h / 2};
  driver->click_at(edge, kit::MouseButton::Right);
  driver->run_until_parked();
  EXPECT_FALSE(focused(st().words));
  driver->click_at(edge, kit::MouseButton::Left);
  driver->run_until_parked();
  EXPECT_TRUE(focused(st().words));
}

TEST_F(Moves, APutAsideAnswerMovesTheAskOrSaysWhy) {
  give({open_ask("cw-1", 1, "q?")}, {}, {}, S::Decision{"cw-1"});
  run([](Cabwright& c, Cabwright::Cx& cx) {
    c.put_aside_answer(c.shown_yard().key, "cw-1", 1, util::err(api::refused("error", "no")), cx);
  });
  EXPECT_EQ(st().shown_yard().model->notice.rfind("not put aside: ", 0), 0u) << st().shown_yard().model->notice;
  EXPECT_EQ(st().shown_yard().model->open_asks.size(), 1u);
  const std::size_t reads = yard->bodies("UserAsks").size();
  run([](Cabwright& c, Cabwright::Cx& cx) {
    c.put_aside_answer(c.shown_yard().key, "cw-1", 1, util::Done{}, cx);
    ASSERT_EQ(c.shown_yard().model->decided.size(), 1u);
    EXPECT_EQ(c.shown_yard().model->decided[0].state, "put aside");
  });
  EXPECT_TRUE(st().shown_yard().model->open_asks.empty());
  // The yard is read again for when the ask comes back.
  EXPECT_GT(yard->bodies("UserAsks").size(), reads);
}

TEST_F(Moves, EndingAPairingIsMarkedOnlyWhileAnAnswerCanCome) {
  yard->refuse("DevicePairClose", "no_answer", "later");
  yard->refuse("DevicePairState", "not-found", "no pairing");
  const std::size_t reads = yard->bodies("DevicePairState").size();
  run([](Cabwright& c, Cabwright::Cx& cx) {
    c.shown_yard().model->pairing = api::DevicePairing{};
    c.close_pairing_in(c.shown_yard().key, cx);
    EXPECT_TRUE(c.decisions.pairing_closing);
  });
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.decisions.pairing_closing; }));
  // It may or may not have ended: the pairing is read again.
  driver->run_until_parked();
  EXPECT_EQ(yard->bodies("DevicePairState").size(), reads + 1);
  // A yard no longer open: nothing is sent, and nothing stays marked.
  run([](Cabwright& c, Cabwright::Cx& cx) { c.close_pairing_in(c.shown_yard().key + 100, cx); });
  EXPECT_FALSE(st().decisions.pairing_closing);
  yard->result("DevicePairClose", "null");
  run([](Cabwright& c, Cabwright::Cx& cx) {
    c.shown_yard().model->pairing_notice = "old";
    c.close_pairing_in(c.shown_yard().key, cx);
  });
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.decisions.pairing_closing; }));
  EXPECT_FALSE(st().shown_yard().model->pairing);
  EXPECT_EQ(st().shown_yard().model->pairing_notice, "");
}

}  // namespace
}  // namespace window::test

// The card of a waiting ask and of a decided ask: the options, blocks, lines, buttons and
// hints each kind of ask shows, and how the yard's answering and the confirmation kind
// change them.
#include "window/ask/words.h"
#include "window_cards/cards.h"

namespace window::test {
namespace {

using S = model::Selected;

api::Run run_of(std::vector<std::string> argv) {
  api::Run r;
  r.argv = std::move(argv);
  r.back = "shuntr bead reopen cw-1";
  return r;
}

TEST_F(Cards, OptionsRecommendationAndTheSendButtonFollowTheChoice) {
  struct Case {
    std::string name;
    std::vector<std::string> labels;
    std::uint64_t recommend;
    std::string why, bead;
    std::string marked;  // the option row drawn with "●", "" for none
    std::string send;    // the send button's label, "" for none
    bool enabled;
  } cases[] = {
      {"recommended", {"A", "B", "C"}, 2, "safer", "cw-1", "pick cw-1 1 2", "Answer: 2 · B ↵", true},
      {"recommend past the options", {"A", "B", "C"}, 5, "", "cw-1", "", "", false},
      {"no options", {}, 0, "", "cw-1", "", "Answer ↵", false},
      {"options, no recommendation", {"A", "B"}, 0, "", "cw-1", "", "Send ↵", false},
      {"a bead of another yard", {"A", "B"}, 0, "", "cw-1@far", "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    give({open_ask(c.bead, 1, "go?")}, {with_options(1, c.labels, c.recommend, c.why)}, {}, S::Decision{c.bead});
    for (std::size_t i = 1; i <= c.labels.size(); ++i) {
      const std::string id = ask::element_id("pick", c.bead, 1u, i);
      EXPECT_EQ(text(id).rfind(id == c.marked ? "●" : "○", 0), 0u) << text(id);
    }
    const std::string send = ask::element_id("send", c.bead, 1u);
    EXPECT_EQ(drawn(send) ? text(send) : std::string(), c.send);
    if (!c.send.empty()) {
      EXPECT_EQ(clickable(send), c.enabled);
    }
    if (c.labels.empty()) {
      EXPECT_TRUE(has("words wanted"));
    }
  }
  // The recommendation's line follows its option, or the last when no option has its number.
  give({open_ask("cw-1", 1, "go?")}, {with_options(1, {"A", "B", "C"}, 2, "safer")}, {}, S::Decision{"cw-1"});
  EXPECT_NE(all().find("● 2. B — |recommended: safer|○ 3. C — "), std::string::npos) << all();
  give({open_ask("cw-1", 1, "go?")}, {with_options(1, {"A", "B", "C"}, 5)}, {}, S::Decision{"cw-1"});
  EXPECT_NE(all().find("○ 3. C — |recommended"), std::string::npos);
  // Words enable the send button of an ask without options.
  give({open_ask("cw-1", 1, "why?")}, {with_options(1, {})}, {}, S::Decision{"cw-1"});
  with([](Cabwright& c, Cabwright::Cx&) {
    c.words.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("because", lx); });
  });
  EXPECT_TRUE(clickable("send cw-1 1"));
}

TEST_F(Cards, EachKindOfAskDrawsItsBlockLineAndButtons) {
  api::OpenAsk run = open_ask("cw-1", 1, "deploy?");
  run.run = run_of({"bead", "close", "cw-1"});
  give({run}, {}, {}, S::Decision{"cw-1"});
  EXPECT_TRUE(has("shuntr bead close cw-1"));
  EXPECT_TRUE(has("anyone can take it back:"));
  EXPECT_FALSE(drawn("words line"));
  EXPECT_FALSE(drawn("send cw-1 1"));
  EXPECT_EQ(text("approve cw-1 1"), "Approve in this machine (ctrl+↵)");
  EXPECT_FALSE(find("decline cw-1 1")->extras->tooltip);
  // One piece a hint, each dot held to the hint it leads.
  EXPECT_NE(all().find("ctrl+↵ approves"), std::string::npos);
  EXPECT_NE(all().find("·\u00A0enter alone approves nothing"), std::string::npos);
  EXPECT_NE(all().find("·\u00A0a ask about this"), std::string::npos);

  api::OpenAsk secret = open_ask("cw-2", 1, "token?");
  secret.secret = api::Secret{"github", {"GH_TOKEN", "GH_USER"}, "the token for pushes"};
  secret.weight = {{"secret", "it can push"}};
  w.update([](Cabwright& c, Cabwright::Cx&) { c.decisions.owner_offered = [] { return true; }; });
  give({secret}, {}, {}, S::Decision{"cw-2"});
  EXPECT_TRUE(drawn("secret line"));
  EXPECT_TRUE(drawn("show cw-2 1"));
  EXPECT_EQ(text("give cw-2 1"), "Give GH_TOKEN after unlocking");
  with([](Cabwright& c, Cabwright::Cx& cx) {
    c.decisions.secret_values = {"x"};
    c.shown(cx);
  });
  EXPECT_EQ(text("give cw-2 1"), "Give GH_USER after unlocking");
  EXPECT_TRUE(find("decline cw-2 1")->extras->tooltip);
  // The same weighty ask on a device that cannot confirm its owner: its number typed back.
  w.update([](Cabwright& c, Cabwright::Cx&) { c.decisions.owner_offered = [] { return false; }; });
  redraw();
  EXPECT_TRUE(has("type the ask's number, 1, to give this weighty card"));
  EXPECT_EQ(find("typeback box")->context, "CabwrightSetupSecret");

  api::OpenAsk setup = open_ask("cw-3", 1, "set up gh?");
  setup.setup = api::Setup{};
  setup.setup->pack = "gh";
  give({setup}, {}, {}, S::Decision{"cw-3"});
  EXPECT_EQ(find("secret box cw-3 1")->context, "CabwrightSetupSecret");
  with([](Cabwright& c, Cabwright::Cx&) { c.declining = model::AskKey{"cw-3", 1}; });
  EXPECT_TRUE(drawn("words box cw-3 1"));
  EXPECT_EQ(find("words box cw-3 1")->context, "");
  with([](Cabwright& c, Cabwright::Cx&) {
    c.declining.reset();
    c.shown_yard().refused_approvals.insert({"cw-3", 1});
  });
  EXPECT_TRUE(has("this yard takes no approval from cabwright"));
  EXPECT_TRUE(has("shuntr bead answer cw-3 1"));
  EXPECT_FALSE(drawn("approve cw-3 1"));
  EXPECT_FALSE(drawn("secret box cw-3 1"));
}

TEST_F(Cards, AWeightyAskWithAnIdentityIsPickedAfterItsNumberIsTyped) {
  api::OpenAsk a = open_ask("cw-1", 4, "is this bo?");
  a.identity = api::Identity{"mail", "bo", "x"};
  a.weight = {{"who", "lets bo in"}};
  give({a}, {with_options(4, {"yes", "no"})}, {}, S::Decision{"cw-1"});
  EXPECT_TRUE(has("type the ask's number, 4, to pick this weighty card"));
  EXPECT_TRUE(has("WEIGHTY · who: lets bo in"));
}

TEST_F(Cards, ASecondAskEndsWithALinkThatMakesItCurrent) {
  give({open_ask("cw-1", 1, "first?"), open_ask("cw-1", 2, "second?")},
       {with_options(1, {"a"}), with_options(2, {"x", "y"})}, {}, S::Decision{"cw-1"});
  EXPECT_TRUE(drawn("current cw-1 2"));
  EXPECT_FALSE(drawn("current cw-1 1"));
  EXPECT_FALSE(drawn("later cw-1 2"));
  EXPECT_TRUE(drawn("later cw-1 1"));
  ASSERT_TRUE(click("current cw-1 2"));
  EXPECT_EQ(st().shown_yard().model->current_for("cw-1"), 2u);
  EXPECT_TRUE(drawn("later cw-1 2"));
  // A click on an option of the other ask makes it current and picks in one click.
  ASSERT_TRUE(click("pick cw-1 1 1"));
  EXPECT_EQ(st().shown_yard().model->current_for("cw-1"), 1u);
  EXPECT_EQ(st().shown_yard().model->choices.at({"cw-1", 1}), 1u);
}

TEST_F(Cards, AnAnswerOnItsWayLeavesNoSendButtonToPressAgain) {
  give({open_ask("cw-1", 1, "go?")}, {with_options(1, {"A"}, 1)}, {}, S::Decision{"cw-1"});
  EXPECT_TRUE(clickable("send cw-1 1"));
  with([](Cabwright& c, Cabwright::Cx&) { c.decisions.in_flight.insert({c.shown_yard().key, "cw-1", 1}); });
  EXPECT_FALSE(clickable("send cw-1 1"));
  // Another yard's answer on its way leaves this yard's card alone.
  with([](Cabwright& c, Cabwright::Cx&) { c.decisions.in_flight = {{c.shown_yard().key + 1, "cw-1", 1}}; });
  EXPECT_TRUE(clickable("send cw-1 1"));
}

TEST_F(Cards, WhileTheYardDoesNotAnswerTheButtonsWaitAndSaySo) {
  give({open_ask("cw-1", 1, "go?")}, {with_options(1, {"A"}, 1)}, {}, S::Decision{"cw-1"});
  EXPECT_TRUE(clickable("send cw-1 1"));
  EXPECT_FALSE(has("sends when the yard answers"));
  with([](Cabwright& c, Cabwright::Cx&) {
    c.shown_yard().trouble = "the yard does not answer";
    c.shown_yard().trouble_kind = state::Retried;
  });
  EXPECT_FALSE(clickable("send cw-1 1"));
  EXPECT_TRUE(has("sends when the yard answers"));
  with([](Cabwright& c, Cabwright::Cx&) { c.shown_yard().refusals[{"cw-1", 1}] = "not answered: no"; });
  EXPECT_TRUE(has("! not answered: no"));
}

TEST_F(Cards, ARunCommandShowsWhatWouldNotShowAndQuotesItsArguments) {
  api::OpenAsk a = open_ask("cw-1", 1, "run?");
  a.run = run_of({"note", "a b", "x\r\u202Ey"});
  give({a}, {}, {}, S::Decision{"cw-1"});
  EXPECT_TRUE(has("shuntr note 'a b' 'x\\r\\u{202E}y'")) << all();
}

TEST_F(Cards, TheDecidedCardOffersTheChangeAndFollowsItsState) {
  give({}, {with_options(1, {"A", "B", "C"})}, {decided_ask("cw-1", 1, "which?", "answered", 2)},
       S::Decided{"cw-1", 1});
  EXPECT_EQ(text("pick cw-1 1 2").rfind("●", 0), 0u) << all();
  EXPECT_EQ(text("pick cw-1 1 1").rfind("○", 0), 0u);
  EXPECT_FALSE(drawn("send cw-1 1"));
  EXPECT_TRUE(has("1-3 change your pick"));
  ASSERT_TRUE(click("pick cw-1 1 3"));
  EXPECT_EQ(text("send cw-1 1"), "Change to: 3 · C");
  EXPECT_TRUE(clickable("send cw-1 1"));
  ASSERT_TRUE(click("expand cw-1 1"));
  EXPECT_EQ(text("expand cw-1 1"), "fold (e)");
  // Taken back: no options, line, button or hint; the expand toggle stays.
  give({}, {with_options(1, {"A", "B"})}, {decided_ask("cw-1", 1, "which?", "taken back")}, S::Decided{"cw-1", 1});
  EXPECT_FALSE(drawn("pick cw-1 1 1"));
  EXPECT_FALSE(drawn("words line"));
  EXPECT_TRUE(drawn("expand cw-1 1"));
  EXPECT_EQ(text("keys hint decided"), "? all keys");
  // A bead not read yet: "Reading the bead." ends the body.
  give({}, {}, {decided_ask("cw-9", 1, "which?", "answered")}, S::Decided{"cw-9", 1});
  EXPECT_TRUE(has("Reading the bead."));
  EXPECT_FALSE(drawn("expand cw-9 1"));
}

TEST_F(Cards, AnUnfoldedCardDrawsTheBeadWholeInItsSections) {
  for (const bool decided : {false, true}) {
    SCOPED_TRACE(decided ? "decided" : "waiting");
    if (decided) {
      give({}, {with_options(1, {"A"})}, {decided_ask("cw-1", 1, "which?", "answered", 1)}, S::Decided{"cw-1", 1});
    } else {
      give({open_ask("cw-1", 1, "go?")}, {with_options(1, {"A"})}, {}, S::Decision{"cw-1"});
    }
    act([](Cabwright& c, Cabwright::Cx& cx) {
      auto& bead = c.shown_yard().model->beads["cw-1"];
      bead.body = "the whole body";
      bead.notes = {api::BeadNote{.seq = 1, .kind = "note", .author = "dee", .text = "a note"}};
      cx.notify();
    });
    redraw();
    EXPECT_FALSE(drawn("expanded body"));
    ASSERT_TRUE(click(ask::element_id("expand", "cw-1", 1u)));
    const std::string whole = text("expanded body");
    for (const char* part : {"the whole body", "notes", "dee", "a note"}) {
      EXPECT_NE(whole.find(part), std::string::npos) << part << " in " << whole;
    }
    ASSERT_TRUE(click(ask::element_id("expand", "cw-1", 1u)));
    EXPECT_FALSE(drawn("expanded body"));
  }
}

TEST_F(Cards, TheSettingsPanelAndTheFeedbackFormHideTheCard) {
  give({open_ask("cw-1", 1, "go?")}, {with_options(1, {"A"})}, {}, S::Decision{"cw-1"});
  ASSERT_TRUE(st().card_shown());
  EXPECT_EQ(*st().card_shown(), (model::AskKey{"cw-1", 1}));
  struct Case {
    const char* name;
    void (*cover)(Cabwright&, bool);
  } cases[] = {
      {"the settings panel", [](Cabwright& c, bool on) { c.settings_open = on; }},
      {"the feedback form", [](Cabwright& c, bool on) { on ? void(c.layers.feedback.emplace()) : c.layers.feedback.reset(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    act([&](Cabwright& w, Cabwright::Cx&) { c.cover(w, true); });
    EXPECT_FALSE(st().card_shown());
    act([&](Cabwright& w, Cabwright::Cx&) { c.cover(w, false); });
    EXPECT_TRUE(st().card_shown());
  }
}

TEST_F(Cards, APutAsideWeightyRunIsApprovedFromTheDecidedCard) {
  api::DecidedAsk d = decided_ask("cw-1", 1, "deploy?", "put aside");
  d.run = run_of({"deploy"});
  d.weight = {{"prod", "touches prod"}};
  give({}, {with_options(1, {})}, {d}, S::Decided{"cw-1", 1});
  EXPECT_TRUE(has("type the ask's number, 1, to approve this weighty card"));
  EXPECT_EQ(text("approve cw-1 1"), "Approve in this machine (ctrl+↵)");
  EXPECT_TRUE(clickable("approve cw-1 1"));
  with([](Cabwright& c, Cabwright::Cx&) { c.shown_yard().refused_approvals.insert({"cw-1", 1}); });
  EXPECT_TRUE(has("shuntr bead answer cw-1 1 --approve"));
  EXPECT_FALSE(drawn("approve cw-1 1"));
}

TEST_F(Cards, TheDecidedCardIsGoneOnceItsAskIs) {
  give({}, {}, {decided_ask("cw-1", 1, "q?", "answered")}, S::Decided{"cw-1", 1});
  with([](Cabwright& c, Cabwright::Cx&) { c.shown_yard().model->decided.clear(); });
  EXPECT_TRUE(has("It is gone from the decided."));
}

TEST_F(Cards, YardTextIsFilteredWhereverACardOrRowDrawsIt) {
  api::OpenAsk a = open_ask("cw-\x1b" "1", 1, "go\x1b[2J?\u202E");
  a.asker = "c\x07y";
  a.bead_title = "title\x1b";
  api::DecidedAsk d = decided_ask("cw-\x1b" "2", 1, "done\x1b?", "answered");
  d.asker = "c\x07y";
  give({a}, {}, {d}, S::Decision{"cw-\x1b" "1"});
  with([](Cabwright& c, Cabwright::Cx& cx) {
    c.shown_yard().model->pairing = api::DevicePairing{"ann", "pho\x1bne", "1", "", std::nullopt};
    c.toggle_decided(cx);
  });
  const std::string drawn_text = all();
  EXPECT_EQ(drawn_text.find('\x1b'), std::string::npos) << drawn_text;
  EXPECT_EQ(drawn_text.find('\x07'), std::string::npos) << drawn_text;
  EXPECT_EQ(drawn_text.find("\u202E"), std::string::npos);
  EXPECT_NE(drawn_text.find("asked by cy"), std::string::npos);
}

TEST_F(Cards, TheCardsControlsReachTheirOperations) {
  api::OpenAsk run = open_ask("cw-1", 1, "run?");
  run.run = run_of({"x"});
  run.run->carried = {api::RunSource{"gh", "decl", {}, {}, {}}};
  give({run}, {}, {}, S::Decision{"cw-1"});
  EXPECT_EQ(text("texts cw-1 1"), "show 1 text");
  ASSERT_TRUE(click("texts cw-1 1"));
  EXPECT_TRUE(st().shown_yard().model->texts_shown("cw-1", 1));
  EXPECT_EQ(text("texts cw-1 1"), "hide 1 text");
  EXPECT_TRUE(has("the declaration of source gh, whole as carried:"));
  ASSERT_TRUE(click("ask cw-1 1"));
  EXPECT_EQ(st().shown_yard().model->selected, S(S::Conversation{"cy"}));
  EXPECT_EQ(st().words.read().value().rfind("re cw-1 \"", 0), 0u);
}

TEST_F(Cards, ARunCardAndASetupCardArePictured) {
  driver->resize({960, 640});
  api::OpenAsk run = open_ask("cw-1", 1, "May the yard close the bead?");
  run.run = run_of({"bead", "close", "cw-1", "--note", "done at last"});
  run.run->description = "closes the bead";
  run.run->carried = {api::RunSource{"gh", "token = env\n", {}, {}, {}}};
  run.weight = {{"close", "the bead cannot be reopened by its crew"}};
  api::OpenAsk setup = open_ask("cw-2", 1, "Set up the github pack?");
  setup.setup = api::Setup{};
  setup.setup->pack = "github";
  setup.setup->account = {"GH_TOKEN"};
  setup.setup->candidates = {{"work", "~/.config/gh/hosts.yml", {{"GH_TOKEN", "s3cret"}}}};
  setup.setup->does = {"installs the gh sources"};
  give({run, setup}, {with_options(1, {})}, {}, S::Decision{"cw-1"});
  ASSERT_TRUE(driver->render_png(CARDS_OUT "/run-card.png"));
  EXPECT_FALSE(has("s3cret"));
  with([](Cabwright& c, Cabwright::Cx& cx) { c.select(S::Decision{"cw-2"}, cx); });
  EXPECT_FALSE(has("s3cret"));
  EXPECT_TRUE(has("GH_TOKEN=•••"));
  ASSERT_TRUE(driver->render_png(CARDS_OUT "/setup-card.png"));
}

// The key hints break between hints only: at every width, each "·" starts a hint's line or
// sits within one, and the last before "? all keys" stays on its line.
TEST_F(Cards, KeyHintsBreakBetweenHintsAndKeepTheirDots) {
  api::OpenAsk run = open_ask("cw-1", 1, "May the yard close the bead?");
  run.run = run_of({"bead", "close", "cw-1"});
  give({run}, {}, {}, S::Decision{"cw-1"});
  for (const float width : {960.0f, 800.0f, 700.0f, 640.0f}) {
    driver->resize({width, 640});
    driver->run_until_parked();
    const kit::Node* link = driver->window().find("keys hint card");
    ASSERT_TRUE(link) << width;
    const kit::Node* foot = nullptr;
    std::function<void(const kit::Node&)> walk = [&](const kit::Node& n) {
      for (const auto& c : n.children) {
        for (const auto& k : c.children)
          if (&k == link) foot = &n;
        walk(c);
      }
    };
    walk(*driver->window().root());
    ASSERT_TRUE(foot) << width;
    for (const kit::Node& piece : foot->children) {
      if (piece.kind != kit::Node::Kind::Text) continue;
      EXPECT_NE(piece.content, "·") << "a lone dot at " << width;
      EXPECT_EQ(piece.content.find(" ·"), std::string::npos) << "a dot that ends a line of " << piece.content;
    }
    const kit::Node& last = foot->children.back();
    ASSERT_EQ(last.children.size(), 2u);
    EXPECT_EQ(last.children[0].rect.center().y, link->rect.center().y) << "the dot before the link, at " << width;
  }
}

}  // namespace
}  // namespace window::test

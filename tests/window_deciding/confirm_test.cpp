// Weighty decisions wait for the owner's confirmation or the ask's number typed back; an
// ask whose yard takes no approval from the window is sent nothing.
#include "window_deciding/support.h"

namespace window::test {
namespace {

using W = Cabwright;

TEST_F(Deciding, OnlyTheNumberItselfTypedBackConfirms) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {" 12 ", true}, {"12", true}, {"\t12\u00a0", true}, {"012", false}, {"+12", false}, {"12.", false}, {"", false},
      {"1 2", false}};
  for (const auto& [typed, ok] : cases) {
    SCOPED_TRACE(typed);
    type(&window::Deciding::typeback_line, typed);
    EXPECT_EQ(st().typeback_ok(12), ok);
  }
}

TEST_F(Deciding, TheKindFollowsTheWeightTheDeviceAndTheElsewhereSet) {
  EXPECT_EQ(st().card_approval("cw-1", 1), 0) << "no weight";
  EXPECT_EQ(st().card_approval("cw-9", 9), 0) << "not found";
  EXPECT_EQ(st().card_approval("cw-2", 2), 2) << "weighty, no owner confirmation";
  offered = true;
  EXPECT_EQ(st().card_approval("cw-2", 2), 1);
  act([](W& c, W::Cx&) { c.shown_yard().refused_approvals.insert({"cw-1", 1}); });
  EXPECT_EQ(st().card_approval("cw-1", 1), 3);
}

struct Owner {
  const char* name;
  std::optional<bool> answer;  // none: the channel closes unanswered
  bool sent;
};

TEST_F(Deciding, AnApprovalWaitsForTheOwnerAndARefusalClearsItsMark) {
  yard->result("ApproveAsk", R"({"argv":["echo","hi"],"result":"hi"})");
  offered = true;
  const std::vector<Owner> cases = {{"refused", false, false}, {"closed", std::nullopt, false}, {"confirmed", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    owner.push_back(c.answer);
    show("cw-2");
    type(&window::Deciding::typeback_line, "2");
    run([](W& w, W::Cx& cx) { w.approve(cx); });
    ASSERT_TRUE(settled());
    EXPECT_EQ(yard->bodies("ApproveAsk").size(), c.sent ? 1u : 0u);
    if (c.sent) {
      // The approved ask's card is gone, and the line starts empty for the card shown now.
      EXPECT_NE(st().shown_ask(), std::optional<model::AskKey>(model::AskKey{"cw-2", 2}));
      EXPECT_EQ(text(&window::Deciding::typeback_line), "");
    } else {
      EXPECT_EQ(text(&window::Deciding::typeback_line), "2") << "the typed-back line is not read";
    }
  }
  // The yard's socket takes an approval positionally.
  EXPECT_EQ(yard->bodies("ApproveAsk")[0], R"(["cw-2",2,"ann",true])");
  EXPECT_EQ(reasons.back(), "approve shuntr echo hi in this machine");
}

TEST_F(Deciding, AnAskTheYardWillNotTakeApprovalsForIsSentNoMore) {
  yard->refuse("ApproveAsk", "error", "no such method: ApproveAsk");
  show("cw-2");
  type(&window::Deciding::typeback_line, "2");
  run([](W& c, W::Cx& cx) { c.approve(cx); });
  ASSERT_TRUE(settled());
  EXPECT_TRUE(st().shown_yard().refused_approvals.count({"cw-2", 2}));
  EXPECT_FALSE(st().shown_yard().refusals.count({"cw-2", 2}));
  type(&window::Deciding::typeback_line, "2");
  run([](W& c, W::Cx& cx) { c.approve(cx); });
  driver->run_until_parked();
  EXPECT_EQ(yard->bodies("ApproveAsk").size(), 1u);
  EXPECT_EQ(text(&window::Deciding::typeback_line), "2");
}

TEST_F(Deciding, AWhoIsAnswerIsConfirmedAndAConfirmationAfterMovingOnLeavesTheLineAlone) {
  yard->refuse("AnswerAsk", "bad", "no");
  show("cw-5");
  // Confirmation is held until the test lets it answer.
  kit::Sender<bool>* held_answer = nullptr;
  std::optional<kit::Sender<bool>> keep;
  act([&](W& c, W::Cx&) {
    c.decisions.owner_confirm = [&](const std::string& reason) {
      reasons.push_back(reason);
      auto [tx, rx] = kit::bounded<bool>();
      keep.emplace(std::move(tx));
      held_answer = &*keep;
      return std::move(rx);
    };
    c.decisions.owner_offered = [] { return true; };
    c.shown_yard().model->choose("cw-5", 5, 1);
  });
  type(&W::words, "it is zed");
  run([](W& c, W::Cx& cx) { c.decide(cx); });
  EXPECT_EQ(reasons.back(), "approve who zed in chat is in this machine");
  EXPECT_EQ(text(&W::words), "it is zed") << "nothing goes before the owner answers";
  show("cw-1");
  type(&W::words, "other");
  ASSERT_NE(held_answer, nullptr);
  held_answer->send(true);
  ASSERT_TRUE(got("AnswerAsk"));
  EXPECT_EQ(yard->bodies("AnswerAsk")[0],
            R"({"bead":"cw-5","ask":5,"option":1,"actor":"ann","words":"it is zed","weighed":true})");
  ASSERT_TRUE(settled());
  EXPECT_EQ(text(&W::words), "other") << "the line of another row is not touched";
  EXPECT_EQ(st().shown_yard().typed.at({"cw-5", 5}), "it is zed") << "the refused words wait for their own row";
}

TEST_F(Deciding, ARefusedGiftConfirmationPutsTheValuesBackOnlyIntoItsOwnCard) {
  std::optional<kit::Sender<bool>> answer;
  act([&](W& c, W::Cx&) {
    c.shown_yard().model->open_asks[2].weight = {{"secret", "gives keys"}};
    c.decisions.owner_offered = [] { return true; };
    c.decisions.owner_confirm = [&](const std::string& reason) {
      reasons.push_back(reason);
      auto [tx, rx] = kit::bounded<bool>();
      answer.emplace(std::move(tx));
      return std::move(rx);
    };
  });
  for (bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "moved to another card" : "same card");
    show("cw-3");
    for (const char* v : {"k1", "k2"}) {
      type(&window::Deciding::secret_line, v);
      run([](W& c, W::Cx& cx) { c.give(cx); });
    }
    ASSERT_TRUE(answer);
    if (moved) show("cw-1");
    answer->send(false);
    answer.reset();
    driver->run_until_parked();
    if (moved) {
      EXPECT_TRUE(st().decisions.secret_values.empty());
      EXPECT_EQ(text(&window::Deciding::secret_line), "");
    } else {
      EXPECT_EQ(st().decisions.secret_values, std::vector<std::string>{"k1"});
      EXPECT_EQ(text(&window::Deciding::secret_line), "k2") << "one Enter asks again";
    }
    act([](W& c, W::Cx&) { c.forget_typed_secret(); });
  }
  EXPECT_TRUE(yard->bodies("GiveSecret").empty());
  EXPECT_EQ(reasons.front(), "give A, B in this machine");
}

}  // namespace
}  // namespace window::test

namespace window::test {
namespace {

using W = Cabwright;

TEST_F(Deciding, NothingIsDecidedWhileThePanelIsOpenOrTheYardDoesNotAnswer) {
  yard->result("AnswerAsk", "null");
  show("cw-1");
  type(&W::words, "yes");
  run([](W& c, W::Cx& cx) {
    c.settings_open = true;
    c.decide(cx);
    c.approve(cx);
    c.settings_open = false;
  });
  EXPECT_EQ(text(&W::words), "yes");
  // The yard does not answer and its last state stays on view: nothing goes from it.
  run([](W& c, W::Cx& cx) {
    c.shown_yard().trouble = "the yard does not answer";
    c.shown_yard().trouble_kind = state::Retried;
    c.decide(cx);
    c.later_now(cx);
    c.decline_now(cx);
  });
  EXPECT_EQ(text(&W::words), "yes");
  for (const char* kind : {"AnswerAsk", "DeferAsk", "DeclineAsk"}) EXPECT_TRUE(yard->bodies(kind).empty()) << kind;
}

}  // namespace
}  // namespace window::test

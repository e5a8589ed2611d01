// Each decision's road to the yard and back: the exact bodies, what a success and a failure
// do, and what is kept when nothing can go.
#include "window_deciding/support.h"

namespace window::test {
namespace {

using W = Cabwright;

TEST_F(Deciding, EveryCallCarriesItsKeysInOrder) {
  yard->result("AnswerAsk", "null");
  yard->result("ApproveAsk", R"({"argv":["echo","hi"],"result":"hi"})");
  yard->result("DeclineAsk", "null");
  yard->result("DeferAsk", "null");
  yard->result("GiveSecret", R"({"given":["A","B"]})");
  yard->result("AddNote", "null");
  yard->result("PutBlob", R"({"hash":"h1"})");
  yard->result("Settings", R"({"operator":"ann"})");

  show("cw-1");
  type(&W::words, "  yes  ");
  run([](W& c, W::Cx& cx) { c.decide(cx); });
  ASSERT_TRUE(got("AnswerAsk"));
  EXPECT_EQ(yard->bodies("AnswerAsk")[0], R"({"bead":"cw-1","ask":1,"option":0,"actor":"ann","words":"yes"})");
  ASSERT_TRUE(settled());
  EXPECT_FALSE(st().shown_yard().refusals.count({"cw-1", 1}));

  show("cw-2");
  run([](W& c, W::Cx& cx) { c.approve(cx); });
  EXPECT_EQ(notice_shown(), "ask 2's number was not typed back, so nothing was done");
  type(&window::Deciding::typeback_line, " 2 ");
  run([](W& c, W::Cx& cx) { c.approve(cx); });
  ASSERT_TRUE(got("ApproveAsk"));
  // The yard's socket takes an approval positionally.
  EXPECT_EQ(yard->bodies("ApproveAsk")[0], R"(["cw-2",2,"ann",true])");
  ASSERT_TRUE(until([](const W& c) { return c.shown_yard().model->notice.rfind("approved, ran: ", 0) == 0; }));
  EXPECT_EQ(text(&window::Deciding::typeback_line), "");

  show("cw-3");
  for (const char* v : {" k1 ", "k2"}) {
    type(&window::Deciding::secret_line, v);
    run([](W& c, W::Cx& cx) { c.decide(cx); });
  }
  ASSERT_TRUE(got("GiveSecret"));
  EXPECT_EQ(yard->bodies("GiveSecret")[0], R"({"bead":"cw-3","ask":3,"values":{"A":"k1","B":"k2"},"actor":"ann"})");
  ASSERT_TRUE(until([](const W& c) { return c.shown_yard().model->notice.rfind("gave ", 0) == 0; }));
  EXPECT_TRUE(st().decisions.secret_values.empty());

  show("cw-5");
  type(&W::words, "thinking");
  run([](W& c, W::Cx& cx) { c.decline_now(cx); });
  ASSERT_TRUE(got("DeclineAsk"));
  EXPECT_EQ(yard->bodies("DeclineAsk")[0], R"({"bead":"cw-5","ask":5,"words":"thinking","actor":"ann"})");
  ASSERT_TRUE(settled());

  show("cw-4");
  run([](W& c, W::Cx& cx) { c.later_now(cx); });
  ASSERT_TRUE(got("DeferAsk"));
  EXPECT_EQ(yard->bodies("DeferAsk")[0], R"({"bead":"cw-4","ask":4,"actor":"ann"})");
}

TEST_F(Deciding, ANoteTakesTheCardsFilesAndOnlyAskedForSettingsWithThem) {
  yard->result("AddNote", "null");
  yard->result("PutBlob", R"({"hash":"h1"})");
  show("cw-1");
  // Words alone on an ask with options and none recommended go as a note.
  act([](W& c, W::Cx&) { c.shown_yard().model->beads["cw-1"].asks[0].options = {{"a", ""}, {"b", ""}}; });
  type(&W::words, "see this");
  run([](W& c, W::Cx& cx) { c.decide(cx); });
  ASSERT_TRUE(got("AddNote"));
  EXPECT_EQ(yard->bodies("AddNote")[0], R"({"bead":"cw-1","text":"see this","actor":"ann"})");
  EXPECT_TRUE(yard->bodies("Settings").size() <= 1) << "only the first read asked for the settings";
  const std::size_t settings_before = yard->bodies("Settings").size();
  run([](W& c, W::Cx& cx) { c.attach_file("cw-1", 1, draft::Found{"a.txt", "hello", std::nullopt, 5}, cx); });
  type(&W::words, "the log");
  run([](W& c, W::Cx& cx) { c.decide(cx); });
  ASSERT_TRUE(got("AddNote", 2));
  EXPECT_EQ(yard->bodies("PutBlob")[0], R"({"data":"aGVsbG8="})");
  EXPECT_EQ(yard->bodies("AddNote")[1],
            R"({"bead":"cw-1","text":"the log","actor":"ann","files":[{"hash":"h1","name":"a.txt"}]})");
  EXPECT_EQ(yard->bodies("Settings").size(), settings_before + 1);
  ASSERT_TRUE(settled());
  EXPECT_TRUE(st().card_files("cw-1", 1).empty());
}

struct Refusal {
  const char* name;
  std::function<void(support::FakeYard&)> answer;
  std::string words_after;  // the line after the failure
  std::string notice;       // the shown yard's notice
  std::string refusal;      // the card's failure text
};

TEST_F(Deciding, FailedDecisionsGiveTheirWordsBackBeforeWhatWasTypedSince) {
  const std::vector<Refusal> cases = {
      {"answer refused", [](auto& y) { y.refuse("AnswerAsk", "bad", "no"); }, "yes later", "", "not answered: no"},
      {"answer, yard gone", [](auto& y) { y.handle("AnswerAsk", [](const support::Request&, support::Peer&) {}); },
       "yes later", "", ""},
      {"decline refused", [](auto& y) { y.refuse("DeclineAsk", "bad", "no"); }, "yes later", "not declined: no", ""},
      {"note refused", [](auto& y) { y.refuse("AddNote", "bad", "no"); }, "yes later", "not noted: no", ""},
      {"put aside refused", [](auto& y) { y.refuse("DeferAsk", "bad", "no"); }, "yes later", "not put aside: no", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.answer(*yard);
    show("cw-1");
    act([&](W& w, W::Cx&) {
      w.shown_yard().refusals.clear();
      w.shown_yard().model->notice.clear();
      w.shown_yard().model->beads["cw-1"].asks[0].options.clear();
      if (std::string(c.name).rfind("note", 0) == 0)
        w.shown_yard().model->beads["cw-1"].asks[0].options = {{"a", ""}, {"b", ""}};
    });
    type(&W::words, "yes");
    const std::string name = c.name;
    run([&](W& w, W::Cx& cx) {
      if (name.rfind("decline", 0) == 0) {
        w.decline_now(cx);
      } else if (name.rfind("put", 0) == 0) {
        w.later_now(cx);
      } else {
        w.decide(cx);
      }
      // Typed while the request is on its way.
      w.words.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("later", lx); });
    });
    ASSERT_TRUE(settled());
    EXPECT_EQ(text(&W::words), c.words_after);
    if (!c.notice.empty()) {
      EXPECT_EQ(notice_shown(), c.notice);
    }
    if (!c.refusal.empty()) {
      EXPECT_EQ(st().shown_yard().refusals.at({"cw-1", 1}), c.refusal);
    }
    if (std::string(c.name) == "answer, yard gone") {
      EXPECT_EQ(st().shown_yard().refusals.at({"cw-1", 1}).rfind("not answered: the yard does not answer", 0), 0u);
    }
    type(&W::words, "");
  }
}

TEST_F(Deciding, ASecondEnterWhileTheAnswerIsOnItsWaySendsNothing) {
  std::atomic<int> answers{0};
  yard->handle("AnswerAsk", [&](const support::Request&, support::Peer& peer) {
    ++answers;
    peer.write(support::http(200, R"({"result":null})"));
  });
  show("cw-1");
  type(&W::words, "yes");
  run([](W& c, W::Cx& cx) {
    c.decide(cx);
    EXPECT_TRUE(c.deciding("cw-1", 1));
    c.decide(cx);
    c.later_now(cx);
  });
  ASSERT_TRUE(settled());
  EXPECT_EQ(answers.load(), 1);
  EXPECT_TRUE(yard->bodies("DeferAsk").empty());
}

TEST_F(Deciding, WithoutAClientNothingIsTakenFromTheOperator) {
  show("cw-2");
  show("cw-1");
  act([](W& c, W::Cx&) { c.shown_yard().client.reset(); });
  type(&W::words, "keep me");
  for (auto op : std::vector<std::function<void(W&, W::Cx&)>>{
           [](W& c, W::Cx& cx) { c.decide(cx); },
           [](W& c, W::Cx& cx) { c.later_now(cx); },
           [](W& c, W::Cx& cx) { c.decline_now(cx); },
       }) {
    run(op);
    EXPECT_EQ(text(&W::words), "keep me");
    EXPECT_TRUE(st().decisions.in_flight.empty());
  }
  show("cw-2");
  run([](W& c, W::Cx& cx) { c.send_approve_in(c.shown_yard().key, "cw-2", 2, false, cx); });
  EXPECT_FALSE(st().shown_yard().approving) << "no mark without a request to clear it";
  run([](W& c, W::Cx& cx) { c.remove_teammate("bo", cx); });
  EXPECT_TRUE(st().decisions.removing.empty());
}

TEST_F(Deciding, AnAnswerThatFailsAfterTheEntryChangedRestoresNothing) {
  write_settings(R"({"yards":[{"name":"this machine","socket":")" + yard->server().socket_path() + R"("}]})");
  yard->refuse("AnswerAsk", "bad", "no");
  show("cw-1");
  type(&W::words, "yes");
  run([](W& c, W::Cx& cx) {
    c.decide(cx);
    // The entry renamed meanwhile.
    c.settings.yards.front().name = "studio";
  });
  ASSERT_TRUE(settled());
  EXPECT_EQ(notice_shown(),
            "not answered in this machine: that yard entry was removed or changed, so its words were not restored");
  EXPECT_EQ(text(&W::words), "");
}

TEST_F(Deciding, WordsOfAnotherRowAreKeptForTheirAskNotPutInTheLine) {
  yard->refuse("AnswerAsk", "bad", "no");
  show("cw-1");
  type(&W::words, "yes");
  run([](W& c, W::Cx& cx) {
    c.decide(cx);
    // Moved to another row, and typed there, before the answer came back.
    c.change(cx, [](model::Model& m) { return m.select(Selected::Decision{"cw-5"}); });
    c.shown_yard().typed[{"cw-1", 1}] = "kept";
    c.words.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("other row", lx); });
  });
  ASSERT_TRUE(settled());
  EXPECT_EQ(text(&W::words), "other row");
  EXPECT_EQ(st().shown_yard().typed.at({"cw-1", 1}), "yes kept");
}

struct SetupCase {
  const char* name;
  std::vector<std::string> values;  // entered with Enter
  std::string line;                 // typed, not entered
  bool take;                        // the candidate taken
  std::string notice;               // empty: the approval goes
  std::string body;                 // the body sent
};

TEST_F(Deciding, ASetupIsCheckedInOrderAndSendsValuesOrTheAccountNeverBoth) {
  yard->result("ApproveSetup", R"({"bead":"cw-4","ask":4,"pack":"mail","preset":"basic","given":["TOKEN"]})");
  const std::vector<SetupCase> cases = {
      {"nothing", {}, "", false, "take a candidate, or type the account", ""},
      {"too many", {"t1"}, "t2", false, "the account is typed: clear the field to approve it", ""},
      {"typed not entered", {}, " t1 ", false, "",
       R"({"bead":"cw-4","ask":4,"option":1,"actor":"ann","values":{"TOKEN":"t1"}})"},
      {"candidate", {}, "", true, "", R"({"bead":"cw-4","ask":4,"option":1,"actor":"ann","account":"env ada"})"},
  };
  std::size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    show("cw-4");
    run([&](W& w, W::Cx& cx) {
      w.forget_typed_secret();
      w.decisions.secret_values = c.values;
      if (c.take) w.take_account_for("cw-4", 4, "env ada", cx);
      w.decisions.secret_line.update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(c.line, lx); });
      w.shown_yard().model->notice.clear();
      w.approve(cx);
    });
    if (!c.notice.empty()) {
      EXPECT_EQ(notice_shown(), c.notice);
      continue;
    }
    ASSERT_TRUE(got("ApproveSetup", ++sent));
    EXPECT_EQ(yard->bodies("ApproveSetup").back(), c.body);
    ASSERT_TRUE(settled());
    // The yard lists the ask again on the read that follows, for the next row.
    ASSERT_TRUE(until([](const W& w) {
      return w.shown_yard().model->open_asks.size() == 5 && w.shown_yard().model->beads.count("cw-4");
    }));
  }
}

TEST_F(Deciding, AFailureLineNeverShowsATypedValue) {
  // The value echoed verbatim, as JSON escapes it, and by its first 8 bytes.
  for (const std::string& echoed : std::vector<std::string> {"bad k1", R"(bad a\\\"b)", "bad 12345678 cut"}) {
    SCOPED_TRACE(echoed);
    yard->refuse("GiveSecret", "bad", echoed);
    show("cw-3");
    const std::string second = echoed == "bad k1" ? "zz" : echoed.find('"') != std::string::npos ? "a\"b" : "1234567890";
    for (const std::string& v : {std::string("k1"), second}) {
      type(&window::Deciding::secret_line, v);
      run([](W& c, W::Cx& cx) { c.give(cx); });
    }
    ASSERT_TRUE(settled());
    EXPECT_EQ(st().shown_yard().refusals.at({"cw-3", 3}), "not given: the yard refused it");
  }
}

TEST_F(Deciding, ResultsLandOnTheYardTheyWereMadeFor) {
  auto far = support::FakeYard::socket();
  serve_ann(*far);
  far->next_stream();
  write_settings(R"({"yards":[{"name":"this machine","socket":")" + yard->server().socket_path() +
                 R"("},{"name":"far","socket":")" + far->server().socket_path() + R"("}],"open":"this machine"})");
  run([](W& c, W::Cx& cx) {
    c.settings = settings::Settings::read(*c.settings_file);
    c.reopen_anew(std::nullopt, cx);
  });
  ASSERT_TRUE(until([](const W& c) {
    return c.held("far") != nullptr && c.shown_yard().model && c.shown_yard().model->open_asks.size() == 5;
  }));
  yard->result("ApproveAsk", R"({"argv":["echo","hi"],"result":"hi"})");
  show("cw-2");
  const std::uint64_t home_key = st().shown_yard().key;
  run([&](W& c, W::Cx& cx) {
    c.send_approve_in(c.shown_yard().key, "cw-2", 2, false, cx);
    // Turned to another yard before the answer came back.
    c.switch_to("far", driver->window(), cx);
  });
  ASSERT_TRUE(until([](const W& c) { return c.yard_name == "far" && c.shown_yard().model; }));
  ASSERT_TRUE(until([&](const W& c) {
    const auto* h = c.held("this machine");
    return h != nullptr && h->key == home_key && !h->approving && h->model &&
           h->model->notice.rfind("approved, ran: ", 0) == 0;
  }));
  EXPECT_TRUE(st().shown_yard().model->notice.empty()) << "the shown yard's notice is its own";
}

}  // namespace
}  // namespace window::test

namespace window::test {
namespace {

using W = Cabwright;

TEST_F(Deciding, AFolderDroppedOnACardGoesWithItsNoteAndAFailedUploadMarksItsFile) {
  support::Scratch files;
  std::filesystem::create_directories(files / "logs");
  support::write_file(files / "logs" / "b.txt", "bee");
  support::write_file(files / "logs" / "a.txt", "ay");
  yard->result("Settings", R"({"operator":"ann","files_max":"8"})");
  show("cw-1");
  act([](W& c, W::Cx&) { c.shown_yard().model->beads["cw-1"].asks[0].options = {{"a", ""}, {"b", ""}}; });
  run([&](W& c, W::Cx& cx) { c.dropped({(files / "logs").string()}, cx); });
  ASSERT_TRUE(until([](const W& c) { return c.card_files("cw-1", 1).size() == 2; }));
  EXPECT_EQ(st().card_files("cw-1", 1)[0].name, "a.txt");
  // The second upload fails: nothing is noted, both files come back, the second marked.
  std::atomic<int> uploads{0};
  yard->handle("PutBlob", [&](const support::Request&, support::Peer& peer) {
    if (++uploads == 1) {
      peer.write(support::http(200, R"({"result":{"hash":"h1"}})"));
    } else {
      peer.write(support::http(200, R"({"error":{"code":"bad","message":"full"}})"));
    }
  });
  type(&W::words, "the logs");
  run([](W& c, W::Cx& cx) { c.decide(cx); });
  ASSERT_TRUE(settled());
  EXPECT_TRUE(yard->bodies("AddNote").empty());
  EXPECT_EQ(notice_shown(), "not noted: full");
  EXPECT_EQ(text(&W::words), "the logs");
  const auto& back = st().card_files("cw-1", 1);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_FALSE(back[0].refused);
  EXPECT_EQ(back[1].refused, "full");
  // A marked file keeps the note from going until it is removed.
  run([](W& c, W::Cx& cx) { c.decide(cx); });
  EXPECT_EQ(notice_shown(), "b.txt is marked and cannot go: remove it, then send");
  yard->result("PutBlob", R"({"hash":"h2"})");
  yard->result("AddNote", "null");
  // The card draws each file as the composer's chip; the marked one's × takes it off the card.
  driver->window().request_redraw();
  driver->run_until_parked();
  const std::string marked = std::to_string(st().card_files("cw-1", 1)[1].id);
  ASSERT_NE(driver->window().find("chip " + marked), nullptr);
  ASSERT_TRUE(driver->click("remove " + marked));
  driver->run_until_parked();
  ASSERT_EQ(st().card_files("cw-1", 1).size(), 1u);
  run([](W& c, W::Cx& cx) { c.decide(cx); });
  ASSERT_TRUE(got("AddNote"));
  EXPECT_EQ(yard->bodies("AddNote")[0],
            R"({"bead":"cw-1","text":"the logs","actor":"ann","files":[{"hash":"h2","name":"a.txt"}]})");
}

TEST_F(Deciding, EnterRefusesWhatCannotGoInOneSentence) {
  show("cw-1");
  run([](W& c, W::Cx& cx) { c.attach_file("cw-1", 1, draft::Found{"a.txt", "x", std::nullopt, 1}, cx); });
  const std::vector<std::tuple<const char*, std::function<void(W&)>, std::string>> cases = {
      {"an answer with a file", [](W&) {}, "an answer carries no file: remove it, then send"},
      {"a decline without words", [](W& c) { c.declining = model::AskKey{"cw-1", 1}; },
       "decline needs words: why you will not decide it"},
  };
  for (const auto& one : cases) {
    // Plain references, not a structured binding: clang 14 lets no lambda capture one.
    const auto& name = std::get<0>(one);
    const auto& setup = std::get<1>(one);
    const auto& said = std::get<2>(one);
    SCOPED_TRACE(name);
    type(&W::words, std::string(name) == "a decline without words" ? "  " : "yes");
    run([&](W& c, W::Cx& cx) {
      setup(c);
      c.decide(cx);
    });
    EXPECT_EQ(notice_shown(), said);
    EXPECT_TRUE(yard->bodies("AnswerAsk").empty() && yard->bodies("DeclineAsk").empty());
  }
  type(&W::words, "because");
  run([](W& c, W::Cx& cx) { c.decide(cx); });
  EXPECT_EQ(notice_shown(), "a decline carries no file: remove it, then send");
  // Secret, run and taken-back cards take no drop.
  show("cw-3");
  run([](W& c, W::Cx& cx) { c.dropped({"/nonexistent"}, cx); });
  EXPECT_EQ(notice_shown(), "a secret ask takes no note: the file was not attached");
  show("cw-2");
  run([](W& c, W::Cx& cx) { c.dropped({"/nonexistent"}, cx); });
  EXPECT_EQ(notice_shown(), "a run ask takes no note: the file was not attached");
}

TEST_F(Deciding, TheOwnersPromptGetsPlainWordsOfAtMostTwoHundredCharacters) {
  offered = true;
  owner.push_back(false);
  act([](W& c, W::Cx&) {
    c.shown_yard().model->open_asks[1].run->argv = {"echo", std::string(300, 'x') + "\u202e\x07"};
  });
  show("cw-2");
  run([](W& c, W::Cx& cx) { c.approve(cx); });
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_EQ(reasons[0], "approve shuntr echo " + std::string(180, 'x'));
  EXPECT_FALSE(st().shown_yard().approving) << "a refused confirmation clears the mark";
}

}  // namespace
}  // namespace window::test

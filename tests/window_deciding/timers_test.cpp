// The return timer of put-aside asks and the end timer of a phone pairing, on the driver's
// virtual time.
#include "window_deciding/support.h"

namespace window::test {
namespace {

using W = Cabwright;

std::string aside(std::uint64_t ask, const std::string& back) {
  return R"({"bead":"cw-)" + std::to_string(ask) + R"(","ask":)" + std::to_string(ask) +
         R"(,"question":"q","asker":"cy","state":"put aside","return_at":")" + back + R"("})";
}

class Timers : public Deciding {
 protected:
  void SetUp() override {}
  void open_with(const std::string& decided) {
    serve();
    yard->result("UserAsks", asks_json(decided));
    yard->next_stream();
    open_yard();
    driver->run_until_parked();
  }
  std::size_t reads() { return yard->bodies("UserAsks").size(); }
  // Lets virtual time pass, then waits for what it started.
  void pass(std::chrono::seconds s) {
    driver->advance(s);
    driver->run_until_parked();
    settle();
  }
  void settle() {
    const std::size_t n = yard->server().count();
    driver->run_until([&] { return yard->server().count() == n && st().shown_yard().model; }, 200ms);
    driver->run_until_parked();
  }
};

TEST_F(Timers, TheEarliestReturnIsArmedThenTheNext) {
  open_with(aside(8, "2026-12-27T12:00:10Z") + "," + aside(9, "2026-12-27T12:00:30+00:00"));
  const std::size_t first = reads();
  pass(9s);
  EXPECT_EQ(reads(), first);
  pass(1s);
  ASSERT_TRUE(driver->run_until([&] { return reads() == first + 1; }));
  settle();
  EXPECT_EQ(st().shown_yard().next_return, model::parse_time("2026-12-27T12:00:10Z"));
  pass(19s);
  EXPECT_EQ(reads(), first + 1) << "the same return time is not read twice";
  pass(1s);
  EXPECT_TRUE(driver->run_until([&] { return reads() == first + 2; }));
}

TEST_F(Timers, APastReturnIsReadAtOnceAndOnlyOnce) {
  open_with(aside(8, "2026-12-27T11:00:00Z"));
  ASSERT_TRUE(driver->run_until([&] { return reads() >= 2; })) << "the first read's own, then one at once";
  settle();
  const std::size_t n = reads();
  pass(60s);
  EXPECT_EQ(reads(), n);
  EXPECT_EQ(*st().shown_yard().next_return, *model::parse_time("2026-12-27T12:00:00Z")) << "moved to the present";
}

TEST_F(Timers, AReturnWithinThisSecondIsReadAtOnce) {
  open_with(aside(8, "2026-12-27T12:00:00.900Z"));
  ASSERT_TRUE(driver->run_until([&] { return reads() >= 2; }));
  settle();
  const std::size_t n = reads();
  pass(60s);
  EXPECT_EQ(reads(), n);
  EXPECT_EQ(*st().shown_yard().next_return, *model::parse_time("2026-12-27T12:00:00.900Z"));
}

TEST_F(Timers, AFarReturnWaitsADayAtATimeAndANewArmingRetiresTheOld) {
  open_with(aside(8, "2100-01-01T00:00:00Z") + "," + aside(9, "2026-12-27T12:01:30Z"));
  const std::size_t first = reads();
  // Another decision's result arms anew: only the newest timer acts.
  run([](W& c, W::Cx& cx) {
    c.schedule_return_in(c.shown_yard().key, cx);
    c.schedule_return_in(c.shown_yard().key, cx);
  });
  pass(90s);
  ASSERT_TRUE(driver->run_until([&] { return reads() == first + 1; }));
  settle();
  EXPECT_EQ(reads(), first + 1);
  pass(std::chrono::seconds(86400));
  EXPECT_EQ(reads(), first + 1) << "a day's wait ends before the year 2100";
}

TEST_F(Timers, AHeldYardsTimerReadsThatYard) {
  open_with(aside(8, "2026-12-27T12:00:10Z"));
  const std::size_t first = reads();
  const std::uint64_t k = st().shown_yard().key;
  run([](W& c, W::Cx& cx) { c.leave_yard("elsewhere", true, cx); });
  ASSERT_NE(held("this machine"), nullptr);
  pass(10s);
  EXPECT_TRUE(driver->run_until([&] { return reads() == first + 1; }));
  EXPECT_EQ(held("this machine")->key, k);
}

TEST_F(Timers, APairingEndingInThreeSecondsIsReadAgainAfterEight) {
  const std::string pairing = R"({"user":"ann","device":"phone","code":"C1","expires":"2026-12-27T12:00:03Z","qr":"x"})";
  yard->refuse("DevicePairState", "not-found", "no pairing");
  open_with("");
  yard->result("DevicePairOpen", pairing);
  yard->result("DevicePairState", pairing);
  type(&window::Deciding::phone_name, "  phone ");
  run([](W& c, W::Cx& cx) {
    c.open_phone_pairing(cx);
    EXPECT_TRUE(c.decisions.pairing_opening);
  });
  ASSERT_TRUE(until([](const W& c) { return !c.decisions.pairing_opening && c.shown_yard().model->pairing; }));
  EXPECT_EQ(yard->bodies("DevicePairOpen")[0], R"({"user":"ann","name":"phone","actor":"ann"})");
  EXPECT_EQ(text(&window::Deciding::phone_name), "");
  ASSERT_TRUE(driver->run_until([&] { return !yard->bodies("DevicePairState").empty(); }));
  settle();
  const std::size_t n = yard->bodies("DevicePairState").size();
  pass(7s);
  EXPECT_EQ(yard->bodies("DevicePairState").size(), n);
  pass(1s);
  EXPECT_TRUE(driver->run_until([&] { return yard->bodies("DevicePairState").size() > n; }));
  // The yard says it is gone; the ending finds nothing more to read.
  yard->refuse("DevicePairState", "not-found", "no pairing");
  settle();
}

TEST_F(Timers, EndingAPairingClearsItsMarkWhateverTheAnswer) {
  open_with("");
  act([](W& c, W::Cx&) {
    c.shown_yard().model->pairing = api::DevicePairing{"ann", "phone", "C1", "2026-12-27T13:00:00Z", "x"};
  });
  yard->refuse("DevicePairClose", "bad", "no");
  run([](W& c, W::Cx& cx) { c.close_phone_pairing(cx); });
  ASSERT_TRUE(until([](const W& c) { return !c.decisions.pairing_closing; }));
  EXPECT_EQ(st().shown_yard().model->pairing_notice, "not ended: no");
  EXPECT_TRUE(st().shown_yard().model->pairing);
  yard->result("DevicePairClose", "null");
  run([](W& c, W::Cx& cx) { c.close_phone_pairing(cx); });
  ASSERT_TRUE(until([](const W& c) { return !c.decisions.pairing_closing && !c.shown_yard().model->pairing; }));
  EXPECT_EQ(st().shown_yard().model->pairing_notice, "");
}

TEST_F(Timers, ATeammateRemovalIsFiledAndItsMarkClears) {
  open_with("");
  yard->result("UninviteTeammate", R"({"bead":"b-12","ask":3})");
  run([](W& c, W::Cx& cx) {
    c.remove_teammate("bo", cx);
    EXPECT_TRUE(c.decisions.removing.count({c.shown_yard().key, "bo"}));
    c.remove_teammate("bo", cx);
  });
  ASSERT_TRUE(settled());
  EXPECT_EQ(yard->bodies("UninviteTeammate").size(), 1u) << "one removal at a time per teammate";
  EXPECT_EQ(notice_shown(), "removal of bo filed on b-12 ask 3");
  EXPECT_EQ(yard->bodies("UninviteTeammate")[0], R"({"user":"bo","actor":"ann"})");
  const std::size_t asks = reads();
  yard->refuse("UninviteTeammate", "no_answer", "lost");
  run([](W& c, W::Cx& cx) { c.remove_teammate("bo", cx); });
  ASSERT_TRUE(settled());
  EXPECT_EQ(notice_shown(), "the yard did not answer; read the queue again");
  EXPECT_TRUE(driver->run_until([&] { return reads() > asks; }));
}

}  // namespace
}  // namespace window::test

namespace window::test {
namespace {

using W = Cabwright;

TEST_F(Deciding, ThePairingCardOpensShowsItsCodeAndEnds) {
  yard->refuse("DevicePairState", "not-found", "no pairing");
  const std::string pairing = R"({"user":"ann","device":"phone","code":"R3WN-8TBH","expires":"2026-12-27T12:10:00Z",)"
                              R"("qr":"pair:R3WN-8TBH"})";
  yard->result("DevicePairOpen", pairing);
  // The first read found no pairing calls; this yard has them now.
  act([](W& c, W::Cx&) { c.shown_yard().model->no_pairing = false; });
  run([](W& c, W::Cx& cx) { c.change(cx, [](model::Model& m) { return m.select(Selected::Pairing{}); }); });
  ASSERT_TRUE(until([](const W& c) { return c.shown_yard().model->selected == model::Selected(Selected::Pairing{}); }));
  driver->run_until_parked();
  ASSERT_TRUE(driver->bounds("pairing open")) << driver->dump();
  EXPECT_TRUE(driver->click("pairing open"));
  driver->run_until_parked();
  EXPECT_TRUE(yard->bodies("DevicePairOpen").empty()) << "no name, no opening";
  type(&window::Deciding::phone_name, "phone");
  yard->result("DevicePairState", pairing);
  EXPECT_TRUE(driver->click("pairing open"));
  ASSERT_TRUE(
      until([](const W& c) { return c.shown_yard().model->pairing.has_value() && !c.decisions.pairing_opening; }));
  driver->run_until_parked();
  auto qr = driver->bounds("pairing qr");
  ASSERT_TRUE(qr) << driver->dump();
  EXPECT_EQ(qr->w, 240);
  if (const char* out = std::getenv("CABWRIGHT_SHOT")) (void)driver->render_png(out);
  yard->result("DevicePairClose", "null");
  yard->refuse("DevicePairState", "not-found", "no pairing");
  EXPECT_TRUE(driver->click("pairing end"));
  ASSERT_TRUE(until([](const W& c) { return !c.shown_yard().model->pairing && !c.decisions.pairing_closing; }));
  EXPECT_EQ(yard->bodies("DevicePairClose")[0], R"({"actor":"ann"})");
}

TEST_F(Deciding, TheTeammatesCardOffersRemovalOfEveryoneButTheOperator) {
  yard->result("UninviteTeammate", R"({"bead":"b-12","ask":3})");
  run([](W& c, W::Cx& cx) {
    c.shown_yard().model->teammates = {{"ann"}, {"Ann"}, {"bo"}};
    c.change(cx, [](model::Model& m) { return m.select(Selected::Teammates{}); });
  });
  driver->run_until_parked();
  EXPECT_FALSE(driver->bounds("teammates remove ann"));
  EXPECT_TRUE(driver->bounds("teammates remove Ann")) << "a name that differs in letter case is another";
  EXPECT_TRUE(driver->click("teammates remove bo"));
  ASSERT_TRUE(settled());
  EXPECT_EQ(notice_shown(), "removal of bo filed on b-12 ask 3");
}

}  // namespace
}  // namespace window::test

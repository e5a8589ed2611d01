// This machine's yard through the stand-in shuntr as a real child: the switcher's read, the
// status row, start, stop and its question, start at login, the installer's lines, and
// results that arrive after the operator turned to another yard.
#include "json/json.h"
#include "window_yards/fixture.h"

namespace window::test {
namespace {

using W = state::SwitchWork;

const char* RUNNING =
    R"({"json":{"server":{"running":true},"daemon":{"running":true,"service":{"supported":true,"installed":true}},)"
    R"("drovr_login_service":{"installed":true}}})";

class Machine : public Yards {
 protected:
  std::filesystem::path yard_home = home / "yardhome";
  std::unique_ptr<support::FakeYard> here;
  std::unique_ptr<support::FakeYard> other = support::FakeYard::socket();

  void SetUp() override {
    std::filesystem::create_directories(yard_home);
    here = support::FakeYard::socket((yard_home / "yard.sock").native());
    serve_ann(*here);
    serve_ann(*other);
  }
  void script(const std::string& json) { support::write_file(yard_home / "stand-in.json", json); }
  void start(bool with_shuntr = true) {
    if (with_shuntr) shuntr = std::filesystem::path(STAND_IN);
    write_settings(settings_of({socket_yard("here", (yard_home / "yard.sock").native()),
                                socket_yard("other", other->server().socket_path())},
                               "here"));
    open_yards("/nowhere/yard.sock");
    ASSERT_TRUE(until([](const Cabwright& c) {
      return c.shown_yard().model.has_value() && !c.shown_yard().trouble && !c.switch_reading;
    }));
  }
  // The calls the stand-in logged, as their argument vectors without the program.
  std::vector<std::vector<std::string>> calls() {
    std::vector<std::vector<std::string>> out;
    const std::string log = slurp(yard_home / "calls.jsonl");
    std::size_t from = 0;
    while (from < log.size()) {
      const std::size_t nl = log.find('\n', from);
      auto v = json::parse(std::string_view(log).substr(from, nl - from));
      if (v.ok()) {
        std::vector<std::string> argv;
        for (const auto& a : v->find("argv")->as_array()) argv.push_back(a.as_string());
        out.emplace_back(argv.begin() + 1, argv.end());
      }
      if (nl == std::string::npos) break;
      from = nl + 1;
    }
    return out;
  }
  std::size_t calls_of(const std::string& word) {
    std::size_t n = 0;
    for (const auto& c : calls()) n += !c.empty() && c[0] == word;
    return n;
  }
  // The status row's label and its button's id ("" for none).
  std::pair<std::string, std::string> row() {
    std::pair<std::string, std::string> out;
    // Not run to the end: a run may be held out.
    w.update([&](Cabwright& c, Cabwright::Cx& cx) {
      auto rows = c.switch_rows(theme::Palette::light(), cx);
      if (rows.empty()) return;
      const auto lines = flat(rows.front());
      for (const auto& l : lines) {
        if (l.rfind("'", 0) == 0 && out.first.empty()) out.first = l.substr(1, l.size() - 2);
        if (l.rfind("switch ", 0) == 0 && l != "switch row" && l != "switch state") out.second = l;
      }
    });
    return out;
  }
  std::string notice() { return st().shown_yard().model ? st().shown_yard().model->notice : std::string(); }
};

TEST_F(Machine, TheReadRunsShuntrWithItsHomeAndTheRowFollowsIt) {
  script(std::string(R"({"status":)") + RUNNING + "}");
  start();
  EXPECT_EQ(st().shuntr_program, std::string(STAND_IN));
  ASSERT_TRUE(st().shuntr_status);
  // The first read learns the PATH from the doctor; the yard's first answer may read again.
  const auto first = calls();
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[0], (std::vector<std::string>{"doctor", "--json", "--home", yard_home.native()}));
  for (std::size_t i = 1; i < first.size(); ++i) {
    EXPECT_EQ(first[i], (std::vector<std::string>{"status", "--json", "--home", yard_home.native()}));
  }
  EXPECT_EQ(row(), (std::pair<std::string, std::string>{"Running", "switch stop"}));
  EXPECT_TRUE(std::holds_alternative<state::SwitchFor::HomeFolder>(st().switch_for().value));
  // Another read needs no doctor: the PATH is known.
  const std::size_t reads = calls_of("status");
  act([](Cabwright& c, Cabwright::Cx& cx) { c.refresh_switch(cx); });
  EXPECT_EQ(calls_of("doctor"), 1u);
  EXPECT_EQ(calls_of("status"), reads + 1);
}

// The yard's socket does not answer and no read ever came: there is no list, and the status
// row stands in the away view, where its Start starts the yard.
TEST_F(Machine, AStoppedYardWithNoModelIsStartedFromTheAwayView) {
  script(R"({"status":{"json":{}},"up":{"json":{"up":true}}})");
  here.reset();
  shuntr = std::filesystem::path(STAND_IN);
  write_settings(settings_of({socket_yard("here", (yard_home / "yard.sock").native())}, "here"));
  open_yards("/nowhere/yard.sock");
  ASSERT_TRUE(until([](const Cabwright& c) {
    return c.shown_yard().trouble && !c.shown_yard().model && c.shuntr_status && !c.switch_reading;
  }));
  EXPECT_TRUE(st().away());
  ASSERT_TRUE(driver->bounds("away status")) << driver->dump();
  ASSERT_TRUE(driver->bounds("switch start")) << driver->dump();
  EXPECT_EQ(row(), (std::pair<std::string, std::string>{"Stopped", "switch start"}));
  const auto block = *driver->bounds("away status");
  const auto start_button = *driver->bounds("switch start");
  EXPECT_TRUE(block.contains({start_button.x + 1, start_button.y + 1})) << "the button stands in the framed block";
  ASSERT_TRUE(driver->click("switch start"));
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.switch_work && !c.switch_running; }));
  EXPECT_EQ(calls_of("up"), 1u);
}

TEST_F(Machine, AStopWithBusyAgentsAsksFirst) {
  script(std::string(R"({"status":)") + RUNNING + R"(,"down":[)"
         R"({"json":{"confirm":true,"agents":[{"kind":"crew","name":"cy","state":"working"}],"idle":2}},)"
         R"({"json":{"confirm":true,"agents":[{"kind":"crew","name":"cy","state":"working"}],"idle":2}},)"
         R"({"json":{"down":true,"parts":[{"part":"web","error":"still bound","do":"kill it"}]}}]})");
  start();
  act([](Cabwright& c, Cabwright::Cx& cx) { c.stop_yard(cx); });
  ASSERT_TRUE(st().stop_question);
  EXPECT_EQ(st().stop_question->idle, 2u);
  act([](Cabwright& c, Cabwright::Cx& cx) { c.stop_yard(cx); });
  EXPECT_EQ(calls_of("down"), 1u) << "a second Stop while the question is open does nothing";
  act([](Cabwright& c, Cabwright::Cx& cx) { c.stop_left(cx); });
  EXPECT_FALSE(st().stop_question);
  EXPECT_EQ(calls_of("down"), 1u) << "leaving it running runs nothing";
  act([](Cabwright& c, Cabwright::Cx& cx) { c.stop_yard(cx); });
  ASSERT_TRUE(st().stop_question);
  w.update([](Cabwright& c, Cabwright::Cx& cx) { c.stop_confirmed(cx); });
  EXPECT_EQ(st().switch_work, W::Stopping);
  EXPECT_FALSE(st().stop_question);
  EXPECT_EQ(row().first, "Stopping…");
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.switch_work && !c.switch_running; }));
  EXPECT_EQ(calls_of("down"), 3u);
  bool confirmed = false;
  for (const auto& c : calls()) confirmed |= c == std::vector<std::string>{"down", "--yes", "--json", "--home", yard_home.native()};
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(notice(), "web: still bound kill it");
}

TEST_F(Machine, StartAtLoginBothWays) {
  script(std::string(R"({"status":)") + RUNNING + R"(,"daemon uninstall":{"json":{"removed":true,"unloaded":false}}})");
  start();
  act([](Cabwright& c, Cabwright::Cx& cx) { c.set_login(true, cx); });
  EXPECT_EQ(calls_of("up"), 0u) << "on already";
  act([](Cabwright& c, Cabwright::Cx& cx) { c.set_login(false, cx); });
  EXPECT_EQ(calls_of("daemon"), 1u);
  EXPECT_EQ(notice(),
            "The daemon's login service is removed. drovr's server still starts at login: its service is shared by "
            "every yard on this machine, and shuntr removes it only once the yard is stopped.");
  EXPECT_EQ(calls_of("up"), 0u) << "nothing was unloaded: nothing is started";
}

TEST_F(Machine, TurningLoginOnWhenOffRunsUpWithLogin) {
  script(R"({"status":{"json":{"daemon":{"service":{"supported":true}}}},)"
         R"("up":{"json":{"up":true,"login":[{"part":"web","error":"no unit dir"}]}}})");
  start();
  act([](Cabwright& c, Cabwright::Cx& cx) { c.set_login(false, cx); });
  EXPECT_EQ(calls_of("daemon"), 0u) << "off already";
  act([](Cabwright& c, Cabwright::Cx& cx) { c.set_login(true, cx); });
  bool login = false;
  for (const auto& c : calls()) login |= c.size() > 1 && c[0] == "up" && c[1] == "--login";
  EXPECT_TRUE(login);
  EXPECT_EQ(notice(), "web view: NOT no unit dir");
}

TEST_F(Machine, AStartThatDoesNotComeUpKeepsItsWhy) {
  script(R"({"status":{"json":{}},"up":{"json":{"up":false}}})");
  start();
  // The yard answers, so the row offers Stop; its troubles show once it no longer does.
  act([](Cabwright& c, Cabwright::Cx& cx) { c.start_yard(cx); });
  EXPECT_EQ(st().start_failure, (std::vector<std::string>{"The yard did not start, and shuntr did not say why."}));
  act([](Cabwright& c, Cabwright::Cx&) {
    c.shown_yard().trouble = "gone";
    c.shown_yard().trouble_kind = state::NoTrouble;
  });
  EXPECT_EQ(row(), (std::pair<std::string, std::string>{"The yard did not start, and shuntr did not say why.",
                                                        "switch start"}));
}

TEST_F(Machine, TheInstallersLinesReplaceEachOtherAndAFailureStaysAsTheNote) {
  installer = [](std::optional<fetch::Progress> progress) -> util::Result<std::filesystem::path> {
    // Each send waits while the line before has not been taken.
    progress->send("fetching install.sh");
    progress->send("installing\x1b[1m shuntr");
    // Once this one has room, the one before was taken and shown; this last one may come
    // after the result, which drops it.
    progress->send("cleaning up");
    return util::err(std::string("The installer could not be fetched."));
  };
  script(std::string(R"({"status":)") + RUNNING + "}");
  start(false);
  EXPECT_EQ(st().switch_note, "There is no shuntr on this machine.");
  EXPECT_EQ(row(), (std::pair<std::string, std::string>{"Running · shuntr is not installed", "switch try again"}));
  std::vector<std::string> notes;
  auto seen = driver->app().observe(w, [&] {
    const auto& note = w.read().switch_note;
    if (note && (notes.empty() || notes.back() != *note)) notes.push_back(*note);
  });
  w.update([](Cabwright& c, Cabwright::Cx& cx) { c.install_shuntr(cx); });
  EXPECT_EQ(st().switch_work, W::Installing);
  EXPECT_EQ(row().first, "Installing shuntr…");
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.switch_work; }));
  // Each line replaced the one before (the observer may see several at once), and nothing
  // came after the result.
  std::erase(notes, "cleaning up");
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back(), "The installer could not be fetched.");
  const std::vector<std::string> order{"fetching install.sh", "installing[1m shuntr",
                                       "The installer could not be fetched."};
  EXPECT_TRUE(std::includes(order.begin(), order.end(), notes.begin(), notes.end(),
                            [&](const std::string& a, const std::string& b) {
                              return std::find(order.begin(), order.end(), a) < std::find(order.begin(), order.end(), b);
                            }));
  EXPECT_EQ(row(), (std::pair<std::string, std::string>{"Running · shuntr is not installed", "switch try again"}));
  EXPECT_EQ(calls_of("status"), 0u) << "no re-read after a failure";
}

TEST_F(Machine, AnInstalledProgramIsUsedAtOnce) {
  installer = [](std::optional<fetch::Progress>) -> util::Result<std::filesystem::path> {
    return std::filesystem::path(STAND_IN);
  };
  script(std::string(R"({"status":)") + RUNNING + "}");
  start(false);
  act([](Cabwright& c, Cabwright::Cx& cx) { c.install_shuntr(cx); });
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shuntr_status.has_value(); }));
  EXPECT_EQ(st().shuntr_program, std::string(STAND_IN));
  EXPECT_FALSE(st().switch_note);
  EXPECT_EQ(calls_of("status"), 1u);
}

TEST_F(Machine, AResultAfterTheOperatorTurnedToAnotherYardIsDropped) {
  shuntr_limit = 300ms;
  script(std::string(R"({"status":)") + RUNNING + R"(,"up":{"hang":true}})");
  start();
  w.update([](Cabwright& c, Cabwright::Cx& cx) { c.start_yard(cx); });
  on_window([](Cabwright& c, kit::Window& win, Cabwright::Cx& cx) { c.switch_to("other", win, cx); });
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.switch_running; }));
  EXPECT_EQ(st().yard_name, "other");
  EXPECT_EQ(notice(), "") << "the failed start was the other yard's";
  EXPECT_FALSE(st().switch_work);
  EXPECT_TRUE(st().start_failure.empty());
}

TEST_F(Machine, AResetWhileARunIsOutStartsNothingBesideIt) {
  shuntr_limit = 500ms;
  script(std::string(R"({"status":)") + RUNNING + R"(,"up":{"hang":true}})");
  start();
  const std::size_t reads = calls_of("status");
  w.update([](Cabwright& c, Cabwright::Cx& cx) {
    c.start_yard(cx);
    // What a rename's settings write does while the start is out.
    c.switch_reset(cx);
    c.start_yard(cx);
    c.refresh_switch(cx);
  });
  EXPECT_TRUE(st().switch_running);
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.switch_running && !c.switch_reading; }));
  EXPECT_EQ(calls_of("up"), 1u);
  EXPECT_EQ(calls_of("status"), reads + 1) << "one re-read, after the start's own result";
}

}  // namespace
}  // namespace window::test

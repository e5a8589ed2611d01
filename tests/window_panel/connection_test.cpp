// The open yard's web view and run base: the addresses in effect, the two checks against
// real listeners, their retries tied to the page-row mark, saving and resetting.
#include <future>

#include "window_panel/panel_support.h"

namespace window::test {
namespace {

using ViewUp = rail::ViewUp;

// A listener that answers every request with an HTTP head.
std::unique_ptr<support::FakeServer> answering() {
  auto s = support::FakeServer::tcp();
  s->fallback(support::answer(support::http(404, "none")));
  return s;
}

// A listener that reads the request and answers what is no HTTP.
std::unique_ptr<support::FakeServer> mumbling() {
  auto s = support::FakeServer::tcp();
  s->fallback(support::answer("nothing here\r\n"));
  return s;
}

std::string at(const support::FakeServer& s) { return "http://127.0.0.1:" + std::to_string(s.port()) + "/"; }

class Connection : public Panel {
 protected:
  void SetUp() override {
    serve_ann(*yard);
    write_settings(R"({"section":"connection"})");
    open_read();
    toggle();
  }
  // The shown yard's entry with its two addresses replaced, through `set`.
  void entry(std::string web_view, std::string run_base, std::string address = {}) {
    act([&](Cabwright& c, Cabwright::Cx& cx) {
      settings::Settings next = c.settings;
      settings::Yard& y = next.yards.front();
      y.web_view = web_view;
      y.run_base = run_base;
      y.address = address;
      y.token_file = address.empty() ? "" : "far.token";
      c.set(next, cx);
    });
  }
  bool finished(const ViewUp& v) { return std::holds_alternative<ViewUp::Finished>(v.value); }
  bool none(const ViewUp& v) { return std::holds_alternative<ViewUp::None>(v.value); }
};

TEST_F(Connection, TheLinesSayWhichAddressesAreInEffect) {
  auto view = answering();
  struct Case {
    const char* name;
    std::string web_view, run_base, address;
    std::string view_line, run_line;
    bool view_reset, run_reset;
  } cases[] = {
      {"this machine", "", "", "", "in effect: http://127.0.0.1:8791/ · default",
       "in effect: http://127.0.0.1:8789 · default", false, false},
      {"own web view", at(*view), "", "", "in effect: " + at(*view),
       "in effect: http://127.0.0.1:8789 · default", true, false},
      {"far, neither", "", "", "https://yard.example.net", "in effect: no web view · default",
       "in effect: no run base · default", false, false},
      {"far, a run base only", "", " https://run.example.net ", "https://yard.example.net",
       "in effect: no web view · default", "in effect: https://run.example.net", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    entry(c.web_view, c.run_base, c.address);
    EXPECT_EQ(texts("view in effect"), c.view_line + "\n");
    EXPECT_EQ(texts("run in effect"), c.run_line + "\n");
    EXPECT_EQ(shows("view reset"), c.view_reset);
    EXPECT_EQ(shows("run reset"), c.run_reset);
  }
  // A far yard with neither: no check, no verdict.
  entry("", "", "https://yard.example.net");
  EXPECT_TRUE(none(st().settings_panel.view_up));
  EXPECT_TRUE(none(st().settings_panel.run_up));
  EXPECT_EQ(st().view_up_now(), std::nullopt);
  EXPECT_EQ(st().run_up_now(), std::nullopt);
  EXPECT_NE(driver->window().dump().find("Empty means no web view."), std::string::npos);
}

TEST_F(Connection, AnAnsweringListenerIsUpAndAClosedPortIsNot) {
  auto up = answering();
  std::string closed;
  {
    auto gone = support::FakeServer::tcp();
    closed = at(*gone);
  }
  entry(at(*up), at(*up));
  ASSERT_TRUE(until([&](const Cabwright& c) { return finished(c.settings_panel.view_up) && finished(c.settings_panel.run_up); }));
  EXPECT_EQ(st().view_up_now(), true);
  EXPECT_EQ(st().run_up_now(), true);
  EXPECT_EQ(st().run_address()->text(), "http://127.0.0.1:" + std::to_string(up->port()));
  const std::size_t asked = up->count();
  // The same yard and address again: nothing is sent.
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.view_probe(cx);
    c.run_probe(cx);
  });
  EXPECT_EQ(up->count(), asked);

  entry(closed, "");
  ASSERT_TRUE(until([&](const Cabwright& c) { return finished(c.settings_panel.view_up); }));
  EXPECT_EQ(st().view_up_now(), false);
}

TEST_F(Connection, ANoIsCheckedAgainOnlyWhileTheScreenShowsRowsThatNeedIt) {
  auto quiet = mumbling();
  entry(at(*quiet), "https://run.example.net");
  ASSERT_TRUE(until([&](const Cabwright& c) { return finished(c.settings_panel.view_up); }));
  EXPECT_EQ(st().view_up_now(), false);
  const std::size_t first = quiet->count();
  // No page rows on the screen: the ticks only wait again.
  for (int i = 0; i < 3; ++i) driver->advance(std::chrono::seconds(10));
  driver->run_until_parked();
  EXPECT_EQ(quiet->count(), first);
  EXPECT_TRUE(finished(st().settings_panel.view_up));
  // A drawing showed a note's page row: the next tick checks again.
  w.update([](Cabwright& c, Cabwright::Cx&) { c.view_wanted = true; });
  driver->advance(std::chrono::seconds(10));
  ASSERT_TRUE(until([&](const Cabwright& c) { return finished(c.settings_panel.view_up); }));
  ASSERT_TRUE(quiet->wait_requests(first + 1));
  // A "yes" is not asked again.
  auto up = answering();
  entry(at(*up), "");
  ASSERT_TRUE(until([&](const Cabwright& c) { return c.view_up_now() == true; }));
  const std::size_t yes = up->count();
  w.update([](Cabwright& c, Cabwright::Cx&) { c.view_wanted = true; });
  driver->advance(std::chrono::seconds(30));
  driver->run_until_parked();
  EXPECT_EQ(up->count(), yes);
}

TEST_F(Connection, AnAnswerForAnAddressNoLongerInEffectIsDropped) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  auto slow = support::FakeServer::tcp();
  slow->fallback([released](const support::Request&, support::Peer& peer) {
    released.wait();
    peer.write(support::http(200, "late"));
  });
  auto mute = mumbling();
  w.update([&](Cabwright& c, Cabwright::Cx& cx) {
    settings::Settings next = c.settings;
    next.yards.front().web_view = at(*slow);
    c.set(next, cx);
    next.yards.front().web_view = at(*mute);
    c.set(next, cx);
  });
  release.set_value();
  driver->run_until_parked();
  ASSERT_TRUE(until([&](const Cabwright& c) { return finished(c.settings_panel.view_up); }));
  const auto& done = std::get<ViewUp::Finished>(st().settings_panel.view_up.value);
  EXPECT_EQ(done.probe.address, at(*mute));
  EXPECT_FALSE(done.up) << "the slow yes of the address left behind changed nothing";
}

TEST_F(Connection, SavingKeepsTheTrimmedAddressARefusalStaysUnderTheFieldAndResetGoesBack) {
  auto up = answering();
  auto type = [&](const kit::Entity<input::Line>& line, const std::string& text) {
    line.update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(text, lx); });
    driver->run_until_parked();
  };
  type(st().view_line, "  " + at(*up) + "  ");
  ASSERT_TRUE(driver->click("view save"));
  driver->run_until_parked();
  EXPECT_EQ(st().settings.yards.front().web_view, at(*up));
  EXPECT_EQ(st().view_line.read().value(), at(*up)) << "the line follows the address now in effect";
  EXPECT_FALSE(st().settings_panel.view_message);
  EXPECT_NE(kept_text().find(at(*up)), std::string::npos);

  type(st().view_line, "ftp://nowhere");
  ASSERT_TRUE(driver->click("view save"));
  driver->run_until_parked();
  ASSERT_TRUE(shows("view message"));
  EXPECT_NE(texts("view message").find("is no address of the web view"), std::string::npos) << texts("view message");
  EXPECT_EQ(st().view_line.read().value(), "ftp://nowhere");
  EXPECT_EQ(st().settings.yards.front().web_view, at(*up));

  ASSERT_TRUE(driver->click("view reset"));
  driver->run_until_parked();
  EXPECT_EQ(st().settings.yards.front().web_view, "");
  EXPECT_EQ(st().view_line.read().value(), "");
  EXPECT_FALSE(shows("view reset"));
  EXPECT_FALSE(shows("view message"));
  EXPECT_EQ(texts("view in effect"), "in effect: http://127.0.0.1:8791/ · default\n");

  type(st().run_line, "http://example.net");
  ASSERT_TRUE(driver->click("run save"));
  driver->run_until_parked();
  EXPECT_NE(texts("run message").find("plain http is for the run base on this machine alone"), std::string::npos)
      << texts("run message");
}

class EnvConnection : public Panel {};

TEST_F(EnvConnection, TheEnvironmentsYardKeepsNoAddressesAndIsNeverChecked) {
  write_settings(R"({"section":"connection"})");
  open_panel("/nowhere/yard.sock", "http://127.0.0.1:9", home / "no.token");
  toggle();
  const std::string tree = driver->window().dump();
  EXPECT_NE(tree.find("CABWRIGHT_YARD is set, and this window is of the one yard it names: its web view is not kept"),
            std::string::npos)
      << tree;
  EXPECT_NE(tree.find("its run base is not kept"), std::string::npos);
  EXPECT_FALSE(shows("view save"));
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.view_probe(cx);
    c.run_probe(cx);
  });
  EXPECT_TRUE(std::holds_alternative<ViewUp::None>(st().settings_panel.view_up.value));
  EXPECT_TRUE(std::holds_alternative<ViewUp::None>(st().settings_panel.run_up.value));
}

}  // namespace
}  // namespace window::test

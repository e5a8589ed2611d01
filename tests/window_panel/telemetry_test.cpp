// The telemetry section against the fake yard: the switch request and its answers, the
// https-only refusal with its "Open", the section going with "no such method", and copy.
#include "window_panel/panel_support.h"

namespace window::test {
namespace {

const char* OFF = R"({"install_id":"","telemetry":"off","sending_day":"2026-12-02","no_batch":"off"})";
const char* ON =
    R"({"install_id":"inst-7","telemetry":"on","since":"2026-12-01T00:00:00Z","sending_day":"2026-12-02",)"
    R"("source_days":["2026-12-01"],"request":{"batch":[{"event":"day"}]},"no_batch":""})";

class Telemetry : public Panel {
 protected:
  void SetUp() override {
    serve_ann(*yard);
    yard->result("TelemetryShow", OFF);
  }
  void open_section(const std::string& more = {}) {
    write_settings(R"({"section":"telemetry")" + more + "}");
    open_read();
    ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model->telemetry.has_value(); }));
    toggle();
  }
};

TEST_F(Telemetry, TurningOnWaitsForTheAnswerThenTheStateFollowsTheNextRead) {
  open_section();
  EXPECT_EQ(texts("telemetry state"), "off — nothing is sent\n");
  EXPECT_EQ(driver->window().find("telemetry state")->style.text.color, theme::Palette::light().muted);
  EXPECT_FALSE(shows("telemetry install id"));
  EXPECT_EQ(driver->window().dump().find("next request"), std::string::npos);
  yard->result("TelemetrySet", R"({"telemetry":"on","changed":true,"install_id":"inst-7"})");
  yard->result("TelemetryShow", ON);
  w.update([](Cabwright& c, Cabwright::Cx& cx) { c.telemetry_turn(true, cx); });
  driver->window().draw();
  EXPECT_EQ(texts("telemetry turning"), "Turning on…\n");
  EXPECT_FALSE(shows("telemetry on"));
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model->telemetry->telemetry == "on"; }));
  EXPECT_TRUE(shows("telemetry off"));
  EXPECT_TRUE(shows("telemetry payload"));
  EXPECT_EQ(texts("telemetry install id"), "inst-7\n");
  EXPECT_NE(yard->bodies("TelemetrySet").at(0).find("\"actor\":\"ann\""), std::string::npos);

  ASSERT_TRUE(driver->click("telemetry copy"));
  driver->run_until_parked();
  EXPECT_EQ(driver->clipboard()->text, "inst-7");
  EXPECT_EQ(texts("telemetry copy"), "copied\n");
  // A new install id: the button says "copy" again.
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.shown_yard().model->telemetry->install_id = "inst-8";
    cx.notify();
  });
  EXPECT_EQ(texts("telemetry copy"), "copy\n");
}

TEST_F(Telemetry, APlainFailureIsSaidFilteredUnderTheButton) {
  open_section();
  yard->refuse("TelemetrySet", "error", "the disk is \\u001b[1mfull");
  ASSERT_TRUE(driver->click("telemetry on"));
  ASSERT_TRUE(until([](const Cabwright& c) { return c.settings_panel.telemetry_message.has_value(); }));
  const std::string said = texts("telemetry message");
  EXPECT_NE(said.find("the disk is [1mfull"), std::string::npos) << said;
  EXPECT_EQ(said.find('\x1b'), std::string::npos);
  EXPECT_EQ(driver->window().find("telemetry message")->style.text.color, theme::Palette::light().alarm);
  EXPECT_TRUE(shows("telemetry on")) << "the button is back";
}

TEST_F(Telemetry, OverHttpsOnlyTheSwitchIsInTheWebViewWhichOpensOnceItAnswered) {
  auto view = support::FakeServer::tcp();
  view->fallback(support::answer(support::http(200, "web view")));
  const std::string address = "http://127.0.0.1:" + std::to_string(view->port()) + "/";
  open_section();
  act([&](Cabwright& c, Cabwright::Cx& cx) {
    settings::Settings next = c.settings;
    next.yards.front().web_view = address;
    c.set(next, cx);
  });
  yard->refuse("TelemetrySet", "error", "the telemetry switch is taken over https only");
  ASSERT_TRUE(driver->click("telemetry on"));
  ASSERT_TRUE(
      until([](const Cabwright& c) { return c.shown_yard().model->telemetry_refused && c.view_up_now() == true; }));
  EXPECT_TRUE(shows("telemetry web view"));
  EXPECT_FALSE(shows("telemetry on"));
  EXPECT_FALSE(st().settings_panel.telemetry_message);
  ASSERT_TRUE(driver->click("telemetry open"));
  driver->run_until_parked();
  EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1:" + std::to_string(view->port()) + "/telemetry"});
}

TEST_F(Telemetry, NoSuchMethodTakesTheSectionAway) {
  open_section();
  yard->refuse("TelemetrySet", "error", "no such method: TelemetrySet");
  ASSERT_TRUE(driver->click("telemetry on"));
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model->no_telemetry; }));
  EXPECT_FALSE(shows("settings section telemetry"));
  EXPECT_TRUE(shows("text larger"));
  EXPECT_EQ(st().settings.section, settings::Section::Telemetry);
}

TEST_F(Telemetry, AnAnswerAfterTheShownYardWasLeftIsDropped) {
  open_section();
  yard->result("TelemetrySet", R"({"telemetry":"on","changed":true,"install_id":"x"})");
  w.update([](Cabwright& c, Cabwright::Cx& cx) {
    c.telemetry_turn(true, cx);
    ++c.leave_count;
  });
  driver->run_until_parked();
  EXPECT_EQ(st().settings_panel.telemetry_change, true) << "nothing of the answer was applied";
  EXPECT_EQ(yard->bodies("TelemetrySet").size(), 1u);
}

}  // namespace
}  // namespace window::test

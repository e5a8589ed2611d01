// Settings changed through the one door: compared, applied, written by the one writer off
// the UI thread, with a failure kept for the footer and the last document kept at quitting.
#include <gtest/gtest.h>

#include "window/chrome/writer.h"
#include "window_keys/sample.h"

namespace window::test {
namespace {

class Set : public OnSample {
 protected:
  void set(const std::function<void(settings::Settings&)>& change) {
    act([&](Cabwright& c, Cabwright::Cx& cx) {
      settings::Settings next = c.settings;
      change(next);
      c.set(std::move(next), cx);
    });
  }
};

TEST_F(Set, AnEqualDocumentWritesNothingAndAChangeIsWrittenAndApplied) {
  open_sample();
  std::filesystem::remove(settings_path());
  const auto frames = win().frames();
  set([](settings::Settings&) {});
  EXPECT_FALSE(std::filesystem::exists(settings_path()));
  EXPECT_EQ(win().frames(), frames);
  set([](settings::Settings& s) { s.text = 17; });
  EXPECT_EQ(kept().text, 17);
  EXPECT_EQ(st().settings.text, 17);
  EXPECT_FALSE(st().settings_error);
}

TEST_F(Set, NotificationSwitchesDropTheBurstAndOnlyTurningOnAsks) {
  write_settings(R"({"notifications":{"on":false}})");
  open_sample();
  const int asked = told->asked;
  const auto generation = st().burst_generation;
  set([](settings::Settings& s) { s.notifications.on = true; });
  EXPECT_EQ(told->asked, asked + 1);
  EXPECT_EQ(st().burst_generation, generation + 1);
  set([](settings::Settings& s) { s.notifications.mail = !s.notifications.mail; });
  EXPECT_EQ(told->asked, asked + 1);
  EXPECT_EQ(st().burst_generation, generation + 2);
  set([](settings::Settings& s) { s.text = 12; });
  EXPECT_EQ(told->asked, asked + 1);
  EXPECT_EQ(st().burst_generation, generation + 2);
}

TEST_F(Set, AFailedWriteIsKeptUntilAGoodOneAndTheDocumentIsAppliedAnyway) {
  open_sample();
  const auto good = *st().settings_file;
  // The folder the file would go in is a file.
  support::write_file(home / "blocked", "not a folder");
  act([&](Cabwright& c, Cabwright::Cx&) { c.settings_file = home / "blocked" / "settings.json"; });
  set([](settings::Settings& s) { s.text = 13; });
  EXPECT_EQ(st().settings.text, 13);
  ASSERT_TRUE(st().settings_error);
  EXPECT_FALSE(st().settings_error->empty());
  act([&](Cabwright& c, Cabwright::Cx&) { c.settings_file = good; });
  set([](settings::Settings& s) { s.text = 16; });
  EXPECT_FALSE(st().settings_error);
  EXPECT_EQ(kept().text, 16);
}

TEST_F(Set, ChangingTheWebViewRetargetsBothLinesAndTheRunBaseOnlyItsOwn) {
  open_sample();
  const std::string name = st().yard_name;
  const std::string run_before = st().run_line.read().placeholder;
  set([&](settings::Settings& s) {
    for (auto& y : s.yards) {
      if (y.name == name) y.web_view = "https://view.example/";
    }
  });
  EXPECT_EQ(st().view_line.read().value(), "https://view.example/");
  EXPECT_EQ(st().view_line.read().placeholder, "https://view.example/");
  // The usual run base follows the web view.
  EXPECT_NE(st().run_line.read().placeholder.find("view.example"), std::string::npos);
  EXPECT_NE(st().run_line.read().placeholder, run_before);
  set([&](settings::Settings& s) {
    for (auto& y : s.yards) {
      if (y.name == name) y.run_base = "http://runs.example/";
    }
  });
  EXPECT_EQ(st().run_line.read().value(), "http://runs.example/");
  EXPECT_EQ(st().view_line.read().value(), "https://view.example/");
}

TEST_F(Set, QuittingWaitsForTheLastDocument) {
  open_sample();
  act([](Cabwright& c, Cabwright::Cx& cx) {
    for (std::uint8_t t = 11; t <= 20; ++t) {
      settings::Settings next = c.settings;
      next.text = t;
      c.set(std::move(next), cx);
    }
  });
  // Dropped straight away: the window goes with writes still under way or waiting.
  w = {};
  driver.reset();
  EXPECT_EQ(settings::Settings::read(settings_path()).text, 20);
}

TEST(Writer, WritesInOrderAndAWaitingDocumentGivesWayToANewerOne) {
  support::Scratch dir;
  kit::Background background(std::weak_ptr<kit::Foreground>{});
  auto [outcomes, received] = kit::channel<SettingsWriter::Outcome>();
  {
    SettingsWriter writer(std::move(outcomes));
    for (std::uint8_t t = 11; t <= 20; ++t) {
      settings::Settings s;
      s.text = t;
      writer.put(s, dir / "settings.json", background);
    }
    EXPECT_TRUE(writer.settle(std::chrono::milliseconds(5000)));
  }
  EXPECT_EQ(settings::Settings::read(dir / "settings.json").text, 20);
}

}  // namespace
}  // namespace window::test

// The settings panel's frame and its three simple sections: opening and closing, the
// section list and the kept section, the footer, and one field written per control.
#include <sys/stat.h>

#include "window/app/actions.h"
#include "window/list/kept.h"
#include "window/settings/sections.h"
#include "window/settings/words.h"
#include "window_panel/panel_support.h"

namespace window::test {
namespace {

const char* PREVIEW_OFF = R"({"install_id":"inst-1","telemetry":"off","sending_day":"2026-12-02","no_batch":"off"})";

int section_rows(const std::string& tree) {
  int n = 0;
  for (std::size_t at = tree.find("#\"settings section "); at != std::string::npos;
       at = tree.find("#\"settings section ", at + 1)) {
    ++n;
  }
  return n;
}

TEST(DirUrl, KeepsUnreservedBytesAndEncodesEveryOtherByteAsItIs) {
  struct Case {
    std::string path, url;
  } cases[] = {
      {"/Users/a b/é", "file:///Users/a%20b/%C3%A9"},
      {"/x/100%/-._~", "file:///x/100%25/-._~"},
      {std::string("/tmp/\xFF" "bad"), "file:///tmp/%FFbad"},
      {"", "file://"},
  };
  for (const auto& c : cases) EXPECT_EQ(asks::dir_url(c.path), c.url) << c.path;
}

TEST(Styles, AKeptWordGivesItsRowByExactComparison) {
  EXPECT_EQ(prefs::style_index("show"), 1);
  EXPECT_EQ(prefs::style_index("work"), 2);
  EXPECT_EQ(prefs::style_index("report"), 3);
  for (const char* other : {"guide", "", "Show", "SHOW", "reports"}) EXPECT_EQ(prefs::style_index(other), 0) << other;
}

class SectionList : public Panel {
 protected:
  // The rows of the list with the kept section "telemetry", and whether its pane shows.
  void expect_rows(const std::string& operator_, bool served, int rows) {
    serve_ann(*yard);
    yard->result("Settings", R"({"operator":")" + operator_ + "\"}");
    if (served) yard->result("TelemetryShow", PREVIEW_OFF);
    // A web view at a closed port, so that the check opening the panel starts goes nowhere.
    write_settings(R"({"section":"telemetry","yards":[{"name":"this machine","web_view":"http://127.0.0.1:9/"}]})");
    open_panel(yard->server().socket_path());
    ASSERT_TRUE(until([&](const Cabwright& s) {
      return s.shown_yard().model &&
             (served ? s.shown_yard().model->telemetry.has_value() || !s.shown_yard().model->is_operator()
                     : s.shown_yard().model->no_telemetry);
    }));
    toggle();
    const std::string tree = driver->window().dump();
    EXPECT_EQ(section_rows(tree), rows) << tree;
    // The kept section stays; without its row, "this window" stands in.
    EXPECT_EQ(st().settings.section, settings::Section::Telemetry);
    EXPECT_EQ(shows("telemetry again") || shows("telemetry on"), rows == 8);
    EXPECT_EQ(shows("text larger"), rows == 7);
    // Opening on the kept "telemetry" checks the web view, whether its row shows or not.
    ASSERT_NE(st().settings_panel.view_up.probe(), nullptr);
    EXPECT_EQ(st().settings_panel.view_up.probe()->address, "http://127.0.0.1:9/");
  }
};

TEST_F(SectionList, TheOperatorOfAYardOfferingTheSwitchHasTheTelemetryRow) { expect_rows("ann", true, 8); }
TEST_F(SectionList, AnotherOperatorHasNone) { expect_rows("bo", true, 7); }
TEST_F(SectionList, NoSuchMethodLeavesItOut) { expect_rows("ann", false, 7); }

TEST_F(Panel, OpensAndClosesByItsActionAndKeepsTheChosenSectionAcrossARestart) {
  serve_ann(*yard);
  open_read();
  driver->app().dispatch_app_action(OpenSettings{});
  driver->run_until_parked();
  ASSERT_TRUE(st().settings_open);
  ASSERT_TRUE(shows("settings sections"));
  EXPECT_TRUE(shows("text larger")) << "a new settings file opens on this window";
  ASSERT_TRUE(driver->click("settings section voice"));
  driver->run_until_parked();
  EXPECT_EQ(kept().find("section")->as_string(), "voice");
  EXPECT_TRUE(shows("voice save"));
  // The shown row takes no click; the others do.
  EXPECT_TRUE(driver->click("settings section voice"));
  driver->run_until_parked();
  EXPECT_EQ(st().settings.section, settings::Section::Voice);
  ASSERT_TRUE(driver->click("settings back"));
  driver->run_until_parked();
  EXPECT_FALSE(st().settings_open);
  EXPECT_FALSE(shows("settings sections"));

  // A new window on the same file opens its panel on the section chosen last.
  w = {};
  driver = std::make_unique<kit::Driver>();
  open_read();
  toggle();
  EXPECT_TRUE(shows("voice save"));
  EXPECT_EQ(driver->window().find("settings section voice")->style.background, theme::Palette::light().selected);
}

TEST_F(Panel, ClosingPutsTheFocusInTheWordsLineOnlyForAConversation) {
  serve_ann(*yard);
  open_read();
  auto select = [&](model::Selected row) {
    act([row](Cabwright& c, Cabwright::Cx& cx) { c.change(cx, [row](model::Model& m) { return m.select(row); }); });
  };
  select(model::Selected::Yard{});
  toggle();
  EXPECT_TRUE(st().focus.is_focused(driver->window())) << "the window's keys act while it is open";
  toggle();
  EXPECT_TRUE(st().focus.is_focused(driver->window())) << "the yard row";
  select(model::Selected::Conversation{"cy"});
  toggle();
  toggle();
  EXPECT_TRUE(st().words.read().focus.is_focused(driver->window()));
}

TEST_F(Panel, TheFooterSaysWhereTheSettingsAreKeptAndRevealOpensTheirFolder) {
  serve_ann(*yard);
  const std::string odd = std::string("a b/é/\xFF");
  file_at = home / odd / "settings.json";
  open_read();
  toggle();
  const std::string saved = texts("settings saved");
  EXPECT_NE(saved.find("Saved to "), std::string::npos);
  EXPECT_NE(saved.find("\xEF\xBF\xBD"), std::string::npos) << "the byte that is no UTF-8 is shown as U+FFFD";
  ASSERT_TRUE(driver->click("settings reveal"));
  driver->run_until_parked();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], asks::dir_url((home / odd).native()));
  EXPECT_NE(opened[0].find("a%20b/%C3%A9/%FF"), std::string::npos) << opened[0];
}

TEST_F(Panel, WithoutAHomeNothingIsKeptAndTheControlsStillWork) {
  serve_ann(*yard);
  with_home = false;
  open_read();
  toggle();
  EXPECT_NE(driver->window().dump().find("Not kept: there is no home directory to keep them in."), std::string::npos);
  EXPECT_FALSE(shows("settings reveal"));
  ASSERT_TRUE(driver->click("text larger"));
  driver->run_until_parked();
  EXPECT_EQ(st().settings.text, 15);
  EXPECT_FALSE(std::filesystem::exists(settings_path()));
}

TEST_F(Panel, AFailedWriteIsShownAtTheFootOfThePaneAndTheChangeStays) {
  serve_ann(*yard);
  // The settings folder is a file: nothing can be written under it.
  std::filesystem::create_directories(home / "config");
  support::write_file(home / "config" / "cabwright", "in the way");
  open_read();
  toggle();
  ASSERT_TRUE(driver->click("tray dark"));
  driver->run_until_parked();
  EXPECT_EQ(st().settings.tray, theme::Look::Dark);
  ASSERT_TRUE(shows("settings not kept"));
  EXPECT_EQ(texts("settings not kept").rfind("! not kept: ", 0), 0u) << texts("settings not kept");
}

TEST_F(Panel, EachControlWritesItsOneFieldInTheSettingsFile) {
  struct Case {
    settings::Section section;
    const char* id;
    const char* key;
    std::string value;  // the written value as JSON
  } cases[] = {
      {settings::Section::ThisWindow, "text larger", "text", "15"},
      {settings::Section::ThisWindow, "text smaller", "text", "13"},
      {settings::Section::ThisWindow, "menu bar off", "menu_bar", "false"},
      {settings::Section::ThisWindow, "tray dark", "tray", "\"dark\""},
      {settings::Section::ThisWindow, "tray light", "tray", "\"light\""},
      {settings::Section::Appearance, "look light", "look", "\"light\""},
      {settings::Section::Appearance, "look dark", "look", "\"dark\""},
      {settings::Section::Notifications, "notify on", "notifications", R"({"on":true})"},
      {settings::Section::Voice, "voice on", "voice", "true"},
      {settings::Section::Voice, "voice idle 30", "voice_idle", "30"},
  };
  serve_ann(*yard);
  open_read();
  toggle();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    settings::Settings fresh;
    fresh.section = c.section;
    act([&](Cabwright& s, Cabwright::Cx& cx) { s.set(fresh, cx); });
    ASSERT_TRUE(driver->click(c.id)) << driver->window().dump();
    driver->run_until_parked();
    const json::Value v = kept();
    const json::Value* field = v.find(c.key);
    ASSERT_NE(field, nullptr) << kept_text();
    if (std::string(c.key) == "notifications") {
      EXPECT_TRUE(field->find("on")->as_bool());
    } else {
      EXPECT_EQ(json::write(*field), c.value);
    }
  }
}

TEST_F(Panel, TheKindsShowWhileNotificationsAreOnAndKeepTheirSwitches) {
  serve_ann(*yard);
  write_settings(R"({"section":"notifications","notifications":{"on":true}})");
  open_read();
  toggle();
  ASSERT_TRUE(driver->click("notify the yard's notices"));
  driver->run_until_parked();
  EXPECT_TRUE(st().settings.notifications.notices);
  EXPECT_TRUE(st().settings.notifications.on);
  EXPECT_TRUE(st().settings.notifications.mail);
  ASSERT_TRUE(driver->click("notify off"));
  driver->run_until_parked();
  EXPECT_FALSE(shows("notify mail"));
  EXPECT_TRUE(st().settings.notifications.notices) << "off keeps the kinds";
  ASSERT_TRUE(driver->click("notify on"));
  driver->run_until_parked();
  EXPECT_TRUE(shows("notify mail"));
  EXPECT_EQ(told->asked, 2) << "once at start, once on turning them on";
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.permission = notify::Permission{"cabwright cannot notify: this session has no message bus."};
    cx.notify();
  });
  EXPECT_TRUE(shows("notify refused"));
}

TEST_F(Panel, TheSizeButtonsDimAtTheirBoundsAndAClickThereWritesNothing) {
  struct Case {
    int text;
    const char* words;
    bool smaller, larger, usual;  // dimmed
  } cases[] = {
      {14, "14 px, the usual size", false, false, true},
      {15, "15 px", false, false, false},
      {11, "11 px", true, false, false},
      {20, "20 px", false, true, false},
  };
  serve_ann(*yard);
  open_read();
  toggle();
  auto dimmed = [&](const char* id) { return driver->window().find(id)->style.opacity < 1.0f; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    act([&](Cabwright& s, Cabwright::Cx& cx) {
      settings::Settings next = s.settings;
      next.text = static_cast<std::uint8_t>(c.text);
      s.set(next, cx);
    });
    EXPECT_EQ(texts("text size"), std::string(c.words) + "\n");
    EXPECT_EQ(dimmed("text smaller"), c.smaller);
    EXPECT_EQ(dimmed("text larger"), c.larger);
    EXPECT_EQ(dimmed("text usual"), c.usual);
  }
  // At 20, "larger" computes what is set: the file is not written again.
  std::filesystem::remove(settings_path());
  ASSERT_TRUE(driver->click("text larger"));
  driver->run_until_parked();
  EXPECT_EQ(st().settings.text, 20);
  EXPECT_FALSE(std::filesystem::exists(settings_path()));
}

TEST_F(Panel, TheHintsNameTheCtrlKey) {
  serve_ann(*yard);
  open_read();
  toggle();
  const std::string tree = driver->window().dump();
  EXPECT_NE(tree.find("ctrl+, or esc goes back"), std::string::npos);
  EXPECT_NE(tree.find("ctrl+= larger · ctrl+- smaller · ctrl+0 the usual size"), std::string::npos);
  EXPECT_NE(tree.find("its tray item says what waits and shows it again, as starting cabwright again does"),
            std::string::npos);
  EXPECT_EQ(tree.find("cmd"), std::string::npos);
}

void drawn_texts(const kit::Node& n, std::string& out) {
  if (n.kind == kit::Node::Kind::Text) out += n.content + "\n";
  for (const auto& c : n.children) drawn_texts(c, out);
}

// Every section's drawn words describe this desktop: none of the other system's places or
// keys, and the tray mark's hint says what auto does here.
TEST_F(Panel, EverySectionSpeaksOfThisDesktop) {
  serve_ann(*yard);
  open_read();
  toggle();
  std::string all;
  int opened_sections = 0;
  for (const char* section : {"this window", "appearance", "notifications", "yards", "agents", "connection", "voice"}) {
    if (!driver->click(std::string("settings section ") + section)) continue;
    driver->run_until_parked();
    ASSERT_NE(driver->window().root(), nullptr);
    drawn_texts(*driver->window().root(), all);
    ++opened_sections;
  }
  EXPECT_EQ(opened_sections, 7);
  for (const char* word : {"menu bar", "Menu bar", "Mac", "Dock", "dock", "\u2318", "cmd", "Finder", "Keychain"}) {
    EXPECT_EQ(all.find(word), std::string::npos) << word << " in\n" << all;
  }
  EXPECT_NE(all.find("tray item\n"), std::string::npos) << all;
  EXPECT_NE(all.find("auto is white on a dark desktop, black on a light one"), std::string::npos) << all;
}

}  // namespace
}  // namespace window::test

namespace window::test {
namespace {

TEST_F(Panel, TheYardsSectionListsACardPerYardAndMarksTheWayTheFormIsOpenIn) {
  serve_ann(*yard);
  write_settings(R"({"section":"yards","yards":[{"name":"this machine"},{"name":"studio","socket":"/srv/s/yard.sock"}]})");
  open_read();
  toggle();
  EXPECT_TRUE(shows("yard card this machine"));
  EXPECT_TRUE(shows("yard card studio"));
  EXPECT_NE(driver->window().dump().find("the window shows this machine's yard · ctrl+y lists them · ctrl+1 to 9 opens one"),
            std::string::npos);
  auto selected = [&](const char* id) {
    return driver->window().find(id)->style.background == theme::Palette::light().selected;
  };
  for (const char* id : {"add near", "add far", "add hosted"}) EXPECT_FALSE(selected(id)) << id;
  ASSERT_TRUE(driver->click("add far"));
  driver->run_until_parked();
  EXPECT_TRUE(selected("add far"));
  EXPECT_FALSE(selected("add near"));
  ASSERT_TRUE(driver->click("add hosted"));
  driver->run_until_parked();
  EXPECT_TRUE(selected("add hosted"));
  EXPECT_FALSE(selected("add far"));
}

// More cards than the pane holds: those in view stand in one column under the head, the pane
// scrolls them by the wheel, and a yard whose state changes has its card drawn anew in place.
TEST_F(Panel, ManyYardCardsScrollInOneColumnAndAChangedYardsCardIsDrawnAnew) {
  serve_ann(*yard);
  std::string list = R"({"name":"this machine"})";
  for (int i = 0; i < 30; ++i) {
    list += R"(,{"name":"y)" + std::to_string(i) + R"(","socket":"/nowhere/)" + std::to_string(i) + R"(.sock"})";
  }
  write_settings(R"({"section":"yards","yards":[)" + list + "]}");
  // Nothing answers at the thirty sockets: each yard's thread says so once, then waits far
  // longer than the test before it tries again, so no retry writes over the word set below.
  adjust = [](firstrun::Means& m) { m.times.follow.base = m.times.follow.ceiling = std::chrono::minutes(10); };
  open_read();
  ASSERT_TRUE(until([](const Cabwright& c) {
    for (int i = 0; i < 30; ++i) {
      if (!c.status_words.count("y" + std::to_string(i))) return false;
    }
    return true;
  }));
  driver->resize({960, 640});
  toggle();
  const auto pane = driver->bounds("settings pane");
  ASSERT_TRUE(pane);
  auto card = [&](int i) { return driver->bounds("yard card y" + std::to_string(i)).value_or(kit::Rect{}); };
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(card(i).x, card(0).x) << i;
    EXPECT_EQ(card(i).h, card(0).h) << i;
    EXPECT_GT(card(i).y, card(i - 1).bottom()) << i;
  }
  EXPECT_FALSE(shows("yard card y29")) << "the list reaches past the pane";
  const kit::Rect moved = card(2);
  const float apart = card(1).y - card(0).y;
  ASSERT_TRUE(driver->wheel("settings pane", {0, pane->y - moved.y}));
  EXPECT_FLOAT_EQ(card(2).y, pane->y);
  EXPECT_FLOAT_EQ(card(3).y - card(2).y, apart);
  const std::string next_card = texts("yard card y3");
  EXPECT_EQ(texts("yard card y2").find("local · not reached: refused\n"), std::string::npos);
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.status_words["y2"] = "refused";
    cx.notify();
  });
  EXPECT_NE(texts("yard card y2").find("local · not reached: refused\n"), std::string::npos)
      << texts("yard card y2");
  EXPECT_EQ(texts("yard card y3"), next_card);
  EXPECT_FLOAT_EQ(card(2).y, pane->y) << "the view stays on the card";
}

// Thousands of listed yards: only the cards in view are built, a frame with nothing changed
// builds the same ones, a card far down takes its clicks once scrolled to, and the form
// opened below every card is brought into view.
TEST_F(Panel, OnlyTheYardCardsInViewAreBuiltAndAFarOneTakesItsClick) {
  serve_ann(*yard);
  write_settings(R"({"section":"yards","yards":[{"name":"this machine"}]})");
  open_read();
  driver->resize({960, 640});
  // Listed straight into the state: no thread follows them, nothing is asked of them.
  act([](Cabwright& c, Cabwright::Cx& cx) {
    for (int i = 0; i < 3000; ++i) {
      c.settings.yards.push_back(settings::Yard::near("y" + std::to_string(i), "/nowhere/y.sock"));
    }
    cx.notify();
  });
  toggle();
  auto cards = [&] {
    const std::string tree = driver->window().dump();
    std::size_t n = 0;
    for (std::size_t at = tree.find("#\"yard card "); at != std::string::npos; at = tree.find("#\"yard card ", at + 1)) ++n;
    return n;
  };
  const std::size_t built = cards();
  EXPECT_GT(built, 2u);
  EXPECT_LT(built, 30u) << "only the cards in view";
  act([](Cabwright&, Cabwright::Cx& cx) { cx.notify(); });
  EXPECT_EQ(cards(), built);
  EXPECT_FALSE(shows("yard card y2500"));

  act([](Cabwright& c, Cabwright::Cx& cx) {
    // The head's two rows and the card of this machine come first.
    list::kept(c.kept).yards.scroll_to_item(2 + 1 + 2500);
    cx.notify();
  });
  ASSERT_TRUE(shows("yard card y2500"));
  EXPECT_LT(cards(), 30u);
  ASSERT_TRUE(driver->click("yard menu y2500"));
  driver->run_until_parked();
  EXPECT_EQ(st().menu_for, "y2500");
  EXPECT_TRUE(shows("yard rename y2500"));

  act([&](Cabwright& c, Cabwright::Cx& cx) {
    list::kept(c.kept).yards.scroll_to_top();
    c.add_yard(state::Adding{state::Adding::Near{}}, driver->window(), cx);
  });
  const auto pane = driver->bounds("settings pane");
  const auto field = driver->bounds("yard field socket");
  ASSERT_TRUE(pane && field) << driver->dump();
  EXPECT_GE(field->y, pane->y);
  EXPECT_LE(field->bottom(), pane->bottom());
  EXPECT_FALSE(shows("yard card y100")) << "the list stands at its end";
}

TEST_F(Panel, TheEnvironmentsYardOffersOnlyPairingAgain) {
  write_settings(R"({"section":"yards"})");
  open_panel("/nowhere/yard.sock", "http://127.0.0.1:9", home / "no.token");
  toggle();
  EXPECT_NE(texts("yards environment").find("CABWRIGHT_YARD is set, and this window is of the one yard it names: "
                                            "http://127.0.0.1:9. The yards of the settings are for a start without it."),
            std::string::npos)
      << texts("yards environment");
  EXPECT_TRUE(shows("yard again"));
  EXPECT_FALSE(shows("add near"));
  EXPECT_FALSE(shows("yard card this machine"));
}

TEST(RealMeans, VoiceSwitchedOffStartsNothing) {
  firstrun::Means m = firstrun::Means::real();
  auto [updates, received] = voice::channel<voice::Update>();
  auto started = m.voice(false, std::nullopt, "cy", std::move(updates));
  ASSERT_TRUE(started);
  EXPECT_FALSE(started->has_value());
  ASSERT_TRUE(m.audio);
  ASSERT_TRUE(m.open);
}

}  // namespace
}  // namespace window::test

#include <gtest/gtest.h>

#include <functional>

#include "settings/settings.h"
#include "support/scratch.h"

namespace {

using settings::Section;
using settings::Settings;
using settings::Yard;
using theme::Look;

using Change = std::function<void(Settings&)>;

Settings with(const Change& change) {
  Settings s;
  change(s);
  return s;
}

const Change DEFAULTS = [](Settings&) {};

struct Case {
  const char* what;
  std::string text;
  Change want;  // applied to the defaults
};

void check(const Case& c) {
  auto got = Settings::from_text(c.text);
  Settings want = with(c.want);
  Settings read = got ? *got : Settings{};
  EXPECT_EQ(read, want) << c.what << ": " << c.text;
}

TEST(SettingsRead, ValuesDefaultsAndClamps) {
  const Case cases[] = {
      {"empty object", "{}", DEFAULTS},
      {"white space after", "{}  \n\t", DEFAULTS},
      {"text", R"({"text": 16})", [](Settings& s) { s.text = 16; }},
      {"text below", R"({"text": 5})", [](Settings& s) { s.text = 11; }},
      {"text zero", R"({"text": 0})", [](Settings& s) { s.text = 11; }},
      {"text above", R"({"text": 25})", [](Settings& s) { s.text = 20; }},
      {"text 255", R"({"text": 255})", [](Settings& s) { s.text = 20; }},
      {"voice idle zero", R"({"voice_idle": 0})", [](Settings& s) { s.voice_idle = 1; }},
      {"voice idle above", R"({"voice_idle": 90})", [](Settings& s) { s.voice_idle = 60; }},
      {"voice idle", R"({"voice_idle": 30})", [](Settings& s) { s.voice_idle = 30; }},
      {"look", R"({"look": "dark", "tray": "light"})",
       [](Settings& s) {
         s.look = Look::Dark;
         s.tray = Look::Light;
       }},
      {"look object form", R"({"look": {"light": null}})", [](Settings& s) { s.look = Look::Light; }},
      {"section", R"({"section": "voice"})", [](Settings& s) { s.section = Section::Voice; }},
      {"section unknown word", R"({"section": "Voice"})", DEFAULTS},
      {"flags", R"({"menu_bar": false, "voice": true})",
       [](Settings& s) {
         s.menu_bar = false;
         s.voice = true;
       }},
      {"open", R"({"open": "lab"})", [](Settings& s) { s.open = "lab"; }},
      {"unknown keys skipped", R"({"later": [1, {"x": null}], "text": 12, "later": 3})", [](Settings& s) { s.text = 12; }},
      {"modes, last of a name", R"({"modes": {"b": "timetable", "a": "chat", "a": "decisions"}})",
       [](Settings& s) {
         s.modes = {{"a", settings::Mode::Decisions}, {"b", settings::Mode::Timetable}};
       }},
      {"modes keeps chat", R"({"modes": {"a": "chat"}})", [](Settings& s) { s.modes = {{"a", settings::Mode::Chat}}; }},
      {"timetable seen", R"({"timetable_seen": {"a": 18446744073709551615, "b": 0}})",
       [](Settings& s) { s.timetable_seen = {{"a", 18446744073709551615ull}, {"b", 0}}; }},
      {"notifications partial", R"({"notifications": {"on": true, "bell": 3}})",
       [](Settings& s) { s.notifications.on = true; }},
      {"notifications all", R"({"notifications": {"notices": true, "on": true, "mail": false, "decisions": false}})",
       [](Settings& s) { s.notifications = {true, false, false, true}; }},
      {"notifications array", R"({"notifications": [true, false]})",
       [](Settings& s) {
         s.notifications.on = true;
         s.notifications.mail = false;
       }},
      {"array form", R"([15, "dark"])",
       [](Settings& s) {
         s.text = 15;
         s.look = Look::Dark;
       }},
      {"array form whole",
       R"([12, "light", [{"name": "a"}], "a", {}, {}, false, "", [true], false, "dark", true, 7, "yards", "", ""])",
       [](Settings& s) {
         s.text = 12;
         s.look = Look::Light;
         s.yards = {Yard::near("a", "")};
         s.open = "a";
         s.notifications.on = true;
         s.menu_bar = false;
         s.tray = Look::Dark;
         s.voice = true;
         s.voice_idle = 7;
         s.section = Section::Yards;
       }},
      {"yard array form", R"({"yards": [["lab", "", "https://lab.example", "lab.token"]]})",
       [](Settings& s) { s.yards = {Yard::far("lab", "https://lab.example", "lab.token")}; }},
      {"yard unknown key", R"({"yards": [{"name": "a", "colour": 3}]})",
       [](Settings& s) { s.yards = {Yard::near("a", "")}; }},
  };
  for (const auto& c : cases) check(c);
}

TEST(SettingsRead, InvalidFilesGiveTheDefaults) {
  const Case cases[] = {
      {"not JSON", "text = 14", DEFAULTS},
      {"empty text", "", DEFAULTS},
      {"trailing text", R"({"text": 12} x)", DEFAULTS},
      {"two values", R"({"text": 12} {})", DEFAULTS},
      {"a string", R"("settings")", DEFAULTS},
      {"duplicate key", R"({"text": 12, "text": 13})", DEFAULTS},
      {"text too big", R"({"text": 300, "look": "dark"})", DEFAULTS},
      {"text negative", R"({"text": -1, "look": "dark"})", DEFAULTS},
      {"text with fraction", R"({"text": 14.5, "look": "dark"})", DEFAULTS},
      {"text as float", R"({"text": 14.0, "look": "dark"})", DEFAULTS},
      {"text as string", R"({"text": "14", "look": "dark"})", DEFAULTS},
      {"look capital", R"({"look": "Dark", "text": 12})", DEFAULTS},
      {"look unknown", R"({"look": "dim", "text": 12})", DEFAULTS},
      {"section number", R"({"section": 3, "text": 12})", DEFAULTS},
      {"null open", R"({"open": null, "text": 12})", DEFAULTS},
      {"null flag", R"({"voice": null, "text": 12})", DEFAULTS},
      {"flag as number", R"({"menu_bar": 0, "text": 12})", DEFAULTS},
      {"mode word", R"({"modes": {"a": "Chat"}, "text": 12})", DEFAULTS},
      {"mode null", R"({"modes": {"a": null}, "text": 12})", DEFAULTS},
      {"timetable negative", R"({"timetable_seen": {"a": -1}, "text": 12})", DEFAULTS},
      {"timetable too big", R"({"timetable_seen": {"a": 18446744073709551616}, "text": 12})", DEFAULTS},
      {"notifications twice", R"({"notifications": {"on": true, "on": false}, "text": 12})", DEFAULTS},
      {"notifications number", R"({"notifications": {"on": 1}, "text": 12})", DEFAULTS},
      {"notifications surplus", R"({"notifications": [true, true, true, true, true], "text": 12})", DEFAULTS},
      {"array surplus", R"([12, "auto", [], "", {}, {}, false, "", {}, true, "auto", false, 5, "", "", "", 1])",
       DEFAULTS},
      {"array null", R"([12, null])", DEFAULTS},
      {"yards not array", R"({"yards": {"name": "a"}, "text": 12})", DEFAULTS},
      {"yard key twice", R"({"yards": [{"name": "a", "name": "b"}], "text": 12})", DEFAULTS},
      {"yard null field", R"({"yards": [{"name": "a", "socket": null}], "text": 12})", DEFAULTS},
      {"yard number field", R"({"yards": [{"name": 1}], "text": 12})", DEFAULTS},
      {"yard array surplus", R"({"yards": [["a","","","","","","","","","",""]], "text": 12})", DEFAULTS},
      {"address number", R"({"address": 1, "text": 12})", DEFAULTS},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Settings::from_text(c.text)) << c.what;
    check(c);
  }
}

TEST(SettingsRead, YardNamesAreToldApart) {
  const Case cases[] = {
      {"same name twice", R"({"yards": [{"name": "a"}, {"name": "a"}]})",
       [](Settings& s) { s.yards = {Yard::near("a", ""), Yard::near("a 2", "")}; }},
      {"trimmed and filled", R"({"yards": [{"name": "a"}, {"name": " a "}, {"name": ""}, {"name": "  "}]})",
       [](Settings& s) {
         s.yards = {Yard::near("a", ""), Yard::near("a 2", ""), Yard::near("yard", ""), Yard::near("yard 2", "")};
       }},
      {"empty name takes the host", R"({"yards": [{"address": "https://lab.example.com:9/x", "token_file": "t"}]})",
       [](Settings& s) { s.yards = {Yard::far("lab", "https://lab.example.com:9/x", "t")}; }},
      {"empty yards", R"({"yards": []})", DEFAULTS},
  };
  for (const auto& c : cases) check(c);
}

TEST(SettingsRead, OlderKeysFoldIntoTheList) {
  const Case cases[] = {
      {"remote address", R"({"remote": true, "address": "http://10.1.2.3:8790/"})",
       [](Settings& s) {
         s.yards = {Yard::far("10.1.2.3", "http://10.1.2.3:8790/", "yard.token"), Yard::near("this machine", "")};
       }},
      {"remote host name", R"({"remote": true, "address": "https://far.example.org"})",
       [](Settings& s) {
         s.yards = {Yard::far("far", "https://far.example.org", "yard.token"), Yard::near("this machine", "")};
       }},
      {"remote off", R"({"remote": false, "address": "https://far.example.org"})", DEFAULTS},
      {"remote without address", R"({"remote": true, "address": ""})", DEFAULTS},
      {"remote ignored with yards", R"({"remote": true, "address": "https://far.example.org", "yards": [{"name": "a"}]})",
       [](Settings& s) { s.yards = {Yard::near("a", "")}; }},
      {"open this machine opens the remote",
       R"({"remote": true, "address": "https://far.example.org", "open": "this machine"})",
       [](Settings& s) {
         s.yards = {Yard::far("far", "https://far.example.org", "yard.token"), Yard::near("this machine", "")};
       }},
      {"open kept with yards", R"({"yards": [{"name": "a"}], "open": "a"})",
       [](Settings& s) {
         s.yards = {Yard::near("a", "")};
         s.open = "a";
       }},
      {"usual web view dropped", R"({"web_view": " http://127.0.0.1:8791/ "})", DEFAULTS},
      {"web view to this machine", R"({"web_view": " https://view.example ", "run_base": "https://run.example"})",
       [](Settings& s) {
         s.yards[0].web_view = "https://view.example";
         s.yards[0].run_base = "https://run.example";
       }},
      {"web view to the first yard here",
       R"({"yards": [{"name": "far", "address": "https://f.example", "token_file": "t"}, {"name": "near", "web_view": " "}, {"name": "n2"}], "web_view": "https://v.example"})",
       [](Settings& s) {
         s.yards = {Yard::far("far", "https://f.example", "t"), Yard::near("near", ""), Yard::near("n2", "")};
         s.yards[1].web_view = "https://v.example";
       }},
      {"own web view kept",
       R"({"yards": [{"name": "near", "web_view": "https://own.example"}], "web_view": "https://v.example", "run_base": "https://r.example"})",
       [](Settings& s) {
         s.yards = {Yard::near("near", "")};
         s.yards[0].web_view = "https://own.example";
         s.yards[0].run_base = "https://r.example";
       }},
      {"every yard far: this machine appended",
       R"({"yards": [{"name": "this machine", "address": "https://f.example", "token_file": "t"}], "web_view": "https://v.example"})",
       [](Settings& s) {
         s.yards = {Yard::far("this machine", "https://f.example", "t"), Yard::near("this machine 2", "")};
         s.yards[1].web_view = "https://v.example";
       }},
  };
  for (const auto& c : cases) check(c);
}

TEST(SettingsRead, StoredFormKeepsTheOlderKeys) {
  auto kept = settings::Kept::parse(R"({"remote": true, "address": "https://a.example", "web_view": " v ", "text": 3})");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->remote, true);
  EXPECT_EQ(kept->address, "https://a.example");
  EXPECT_EQ(kept->web_view, " v ");
  EXPECT_EQ(kept->run_base, std::nullopt);
  EXPECT_EQ(kept->text, 3);
  EXPECT_EQ(kept->look, std::nullopt);
  Settings s = kept->settings();
  EXPECT_EQ(s.text, 11);
  ASSERT_EQ(s.yards.size(), 2u);
  EXPECT_EQ(s.yards[1].web_view, "v");
}

TEST(SettingsRead, FromFile) {
  support::Scratch dir;
  EXPECT_EQ(Settings::read(dir / "missing.json"), Settings{});
  support::write_file(dir / "latin1.json", "{\"open\": \"caf\xe9\"}");
  EXPECT_EQ(Settings::read(dir / "latin1.json"), Settings{});
  support::write_file(dir / "ok.json", R"({"text": 18})");
  EXPECT_EQ(Settings::read(dir / "ok.json").text, 18);
  std::filesystem::create_directory(dir / "folder.json");
  EXPECT_EQ(Settings::read(dir / "folder.json"), Settings{});
}

TEST(SettingsRead, Defaults) {
  Settings s;
  ASSERT_EQ(s.yards.size(), 1u);
  EXPECT_EQ(s.yards[0], Yard::near("this machine", ""));
  EXPECT_EQ(s.text, 14);
  EXPECT_EQ(s.voice_idle, 5);
  EXPECT_EQ(s.look, Look::Auto);
  EXPECT_EQ(s.tray, Look::Auto);
  EXPECT_TRUE(s.menu_bar);
  EXPECT_FALSE(s.voice);
  EXPECT_EQ(s.notifications, (settings::Notify{false, true, true, false}));
  EXPECT_EQ(s.section, Section::ThisWindow);
}

TEST(SettingsRead, SmallOperations) {
  Settings s;
  s.yards = {Yard::near("a", ""), Yard::near("b", "")};
  EXPECT_EQ(s.yard("b"), Yard::near("b", ""));
  EXPECT_EQ(s.yard("B"), std::nullopt);
  EXPECT_EQ(s.mode_of("a"), settings::Mode::Chat);
  Settings t = s.with_mode("a", settings::Mode::Timetable);
  EXPECT_EQ(t.mode_of("a"), settings::Mode::Timetable);
  EXPECT_EQ(t.with_mode("a", settings::Mode::Chat).modes.count("a"), 0u);
  EXPECT_EQ(s.opening(" b ").open, " b ");
  s.timetable_seen["a"] = 7;
  EXPECT_EQ(s.timetable_seen_of("a"), 7u);
  EXPECT_EQ(s.timetable_seen_of("b"), std::nullopt);
}

TEST(SettingsFile, PathFromEnvironment) {
  struct Case {
    const char* config;
    const char* home;
    std::optional<std::filesystem::path> want;
  };
  const Case cases[] = {
      {"/conf", "/home/op", std::filesystem::path("/conf/cabwright/settings.json")},
      {"conf", "/home/op", std::filesystem::path("/home/op/.config/cabwright/settings.json")},
      {"", "/home/op", std::filesystem::path("/home/op/.config/cabwright/settings.json")},
      {nullptr, "/home/op", std::filesystem::path("/home/op/.config/cabwright/settings.json")},
      {nullptr, "home/op", std::nullopt},
      {nullptr, nullptr, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(settings::file_from(c.config, c.home), c.want);

  support::Scratch dir;
  support::ScopedEnv env;
  env.set("XDG_CONFIG_HOME", dir.path().c_str());
  EXPECT_EQ(settings::file(), dir / "cabwright/settings.json");
}

}  // namespace

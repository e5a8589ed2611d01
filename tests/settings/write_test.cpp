#include <sys/stat.h>

#include <gtest/gtest.h>

#include "settings/settings.h"
#include "support/scratch.h"

namespace {

using settings::Settings;
using settings::Yard;
using support::read_file;
using support::Scratch;
namespace fs = std::filesystem;

TEST(SettingsWrite, DefaultsWriteTextAndLookOnly) {
  EXPECT_EQ(Settings{}.text_of(), "{\n  \"text\": 14,\n  \"look\": \"auto\"\n}\n");
  EXPECT_EQ(Settings::from_text("{}")->text_of(), Settings{}.text_of());
}

TEST(SettingsWrite, EveryKeyInItsOrder) {
  Settings s;
  s.text = 17;
  s.look = theme::Look::Dark;
  Yard hosted = Yard::hosted("lab", "https://edge.example/y", "yard-lab.token", "yard-lab.session");
  hosted.account = "ann@example.com";
  hosted.handle = "ann";
  hosted.edge_yard = "bob/lab";
  Yard near = Yard::near("caf\xc3\xa9 \"q\"", "/run/y.sock");
  near.web_view = "http://127.0.0.1:9000";
  s.yards = {hosted, near};
  s.open = "lab";
  s.modes = {{"lab", settings::Mode::Decisions}, {"Z", settings::Mode::Timetable}};
  s.timetable_seen = {{"lab", 18446744073709551615ull}};
  s.notifications.on = true;
  s.menu_bar = false;
  s.tray = theme::Look::Light;
  s.voice = true;
  s.voice_idle = 9;
  s.section = settings::Section::Telemetry;
  const std::string want = R"({
  "text": 17,
  "look": "dark",
  "yards": [
    {
      "name": "lab",
      "address": "https://edge.example/y",
      "token_file": "yard-lab.token",
      "session_file": "yard-lab.session",
      "account": "ann@example.com",
      "handle": "ann",
      "edge_yard": "bob/lab"
    },
    {
      "name": "caf)" "\xc3\xa9" R"( \"q\"",
      "socket": "/run/y.sock",
      "web_view": "http://127.0.0.1:9000"
    }
  ],
  "open": "lab",
  "modes": {
    "Z": "timetable",
    "lab": "decisions"
  },
  "timetable_seen": {
    "lab": 18446744073709551615
  },
  "notifications": {
    "on": true,
    "mail": true,
    "decisions": true,
    "notices": false
  },
  "menu_bar": false,
  "tray": "light",
  "voice": true,
  "voice_idle": 9,
  "section": "telemetry"
}
)";
  EXPECT_EQ(s.text_of(), want);
  EXPECT_EQ(Settings::from_text(s.text_of()), s);
}

TEST(SettingsWrite, YardWithOnlyANameIsOneKey) {
  Settings s;
  s.yards = {Yard::near("only", "")};
  EXPECT_EQ(s.text_of(), "{\n  \"text\": 14,\n  \"look\": \"auto\",\n  \"yards\": [\n    {\n      \"name\": \"only\"\n"
                         "    }\n  ]\n}\n");
  s.yards = {Yard::near("this machine", "/run/other.sock")};
  EXPECT_NE(s.text_of().find("\"yards\""), std::string::npos);
}

class SettingsFileWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    env.set("XDG_STATE_HOME", (dir / "state").c_str());
    env.set("HOME", (dir / "home").c_str());
  }
  std::string log_text() { return read_file(dir / "state/cabwright/cabwright.log"); }

  Scratch dir;
  support::ScopedEnv env;
};

TEST_F(SettingsFileWrite, MakesTheFolderAndReadsBack) {
  auto path = dir / "conf/cabwright/settings.json";
  Settings s;
  s.text = 19;
  auto wrote = s.write(path);
  ASSERT_TRUE(wrote) << wrote.error();
  EXPECT_EQ(read_file(path), s.text_of());
  EXPECT_EQ(Settings::read(path), s);
  for (const auto& e : fs::directory_iterator(path.parent_path())) {
    EXPECT_EQ(e.path().filename(), "settings.json");
  }
}

TEST_F(SettingsFileWrite, KeepsModeAndWritesThroughALink) {
  fs::create_directories(dir / "dots");
  support::write_file(dir / "dots/settings.json", "{}");
  ASSERT_EQ(::chmod((dir / "dots/settings.json").c_str(), 0600), 0);
  fs::create_directories(dir / "conf");
  fs::create_symlink(dir / "dots/settings.json", dir / "conf/settings.json");
  Settings s;
  s.voice = true;
  ASSERT_TRUE(s.write(dir / "conf/settings.json"));
  EXPECT_TRUE(fs::is_symlink(dir / "conf/settings.json"));
  EXPECT_EQ(read_file(dir / "dots/settings.json"), s.text_of());
  struct stat st {};
  ASSERT_EQ(::stat((dir / "dots/settings.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(SettingsFileWrite, FileThatDidNotReadIsKeptAside) {
  auto path = dir / "settings.json";
  const std::string by_hand = "{\"text\": 12, \"look\": \"Dark\"}\n";
  support::write_file(path, by_hand);
  Settings s = Settings::read(path);
  ASSERT_EQ(s, Settings{});
  s.text = 16;
  ASSERT_TRUE(s.write(path));
  EXPECT_EQ(read_file(path.native() + ".bad"), by_hand);
  EXPECT_EQ(read_file(path), s.text_of());
  const std::string line = "the settings file " + path.native() + " did not read; it is kept as " + path.native() + ".bad\n";
  std::string logged = log_text();
  ASSERT_GE(logged.size(), line.size());
  EXPECT_EQ(logged.substr(logged.size() - line.size()), line);
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1);

  // The next write goes over a file that reads: nothing more is moved or logged.
  support::write_file(path.native() + ".bad", "kept");
  s.text = 17;
  ASSERT_TRUE(s.write(path));
  EXPECT_EQ(read_file(path.native() + ".bad"), "kept");
  logged = log_text();
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1);
}

TEST_F(SettingsFileWrite, AKeptCopyIsNeverReplaced) {
  auto path = dir / "settings.json";
  const std::string bad = path.native() + ".bad";
  support::write_file(bad, "first by hand");
  support::write_file(bad + ".1", "second by hand");
  for (int n = 0; n < 3; ++n) {
    support::write_file(path, "by hand " + std::to_string(n));
    ASSERT_TRUE(Settings{}.write(path));
  }
  EXPECT_EQ(read_file(bad), "first by hand");
  EXPECT_EQ(read_file(bad + ".1"), "second by hand");
  EXPECT_EQ(read_file(bad + ".2"), "by hand 0");
  EXPECT_EQ(read_file(bad + ".3"), "by hand 1");
  EXPECT_EQ(read_file(bad + ".4"), "by hand 2");
  EXPECT_EQ(read_file(path), Settings{}.text_of());
  const std::string line = "the settings file " + path.native() + " did not read; it is kept as " + bad + ".4\n";
  const std::string logged = log_text();
  ASSERT_GE(logged.size(), line.size());
  EXPECT_EQ(logged.substr(logged.size() - line.size()), line);
}

TEST_F(SettingsFileWrite, FileThatIsNotUtf8IsKeptAside) {
  auto path = dir / "settings.json";
  support::write_file(path, "{\"open\": \"caf\xe9\"}");
  ASSERT_TRUE(Settings{}.write(path));
  EXPECT_EQ(read_file(path.native() + ".bad"), "{\"open\": \"caf\xe9\"}");
}

TEST_F(SettingsFileWrite, FailuresAreTheSystemsText) {
  support::write_file(dir / "plain", "x");
  auto under = Settings{}.write(dir / "plain/cabwright/settings.json");
  ASSERT_FALSE(under);
  EXPECT_EQ(under.error(), "Not a directory");

  fs::create_symlink("/dev/full", dir / "full.json");
  EXPECT_FALSE(Settings{}.write(dir / "full.json"));

  fs::create_directory(dir / "folder.json");
  EXPECT_FALSE(Settings{}.write(dir / "folder.json"));
  EXPECT_TRUE(fs::is_directory(dir / "folder.json"));
}

}  // namespace

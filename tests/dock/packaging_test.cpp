// What the desktop reads of the program besides the program: its desktop file and icon.
#include "dock/dock.h"

#include "support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string PACKAGING = CABWRIGHT_PACKAGING;

TEST(Packaging, TheCarriedIconIsTheCommittedOne) {
  const QByteArray carried = dock::icon_png();
  ASSERT_FALSE(carried.isEmpty());
  EXPECT_EQ(carried.toStdString(), support::read_file(PACKAGING + "/cabwright.png"));
}

TEST(Packaging, TheDesktopFileNamesTheProgramByItsAppId) {
  std::istringstream lines(support::read_file(PACKAGING + "/cabwright.desktop"));
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "[Desktop Entry]");
  std::map<std::string, std::string> keys;
  while (std::getline(lines, line)) {
    const auto eq = line.find('=');
    ASSERT_NE(eq, std::string::npos) << line;
    EXPECT_TRUE(keys.emplace(line.substr(0, eq), line.substr(eq + 1)).second) << "twice: " << line;
  }
  // The launcher matches windows to this file by the app id, which is also the file's name.
  const std::map<std::string, std::string> expected{
      {"Type", "Application"}, {"Name", "cabwright"},       {"Exec", "cabwright"},
      {"Icon", "cabwright"},   {"StartupWMClass", "cabwright"}, {"Terminal", "false"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(keys[key], value) << key;
  EXPECT_EQ(std::string(dock::APP_ID), "cabwright");
  EXPECT_EQ(std::string(dock::BADGE_APP_URI), "application://" + std::string(dock::APP_ID) + ".desktop");
}

// Where the desktop's servers look for the installed icon, and where they do not.
TEST(Packaging, TheIconIsFoundInTheThemeFoldersAnInstallFills) {
  support::Scratch root;
  const auto put = [&](const std::string& at) {
    std::filesystem::create_directories((root / at).parent_path());
    support::write_file(root / at, "png");
  };
  put("home/.local/share/icons/hicolor/48x48/apps/cabwright.png");
  put("data/icons/hicolor/scalable/apps/other.svg");
  put("prefix/share/icons/hicolor/256x256/apps/cabwright.png");
  put("home/.icons/hicolor/32x32/apps/cabwrightish.png");
  struct Case {
    std::map<std::string, std::string> env;
    bool found;
  };
  const std::vector<Case> cases{
      // XDG_DATA_HOME unset: ~/.local/share.
      {{{"HOME", "home"}}, true},
      {{{"HOME", "home"}, {"XDG_DATA_HOME", "data"}, {"XDG_DATA_DIRS", "data"}}, false},
      {{{"XDG_DATA_HOME", "data"}, {"XDG_DATA_DIRS", "data:prefix/share"}}, true},
      {{{"XDG_DATA_DIRS", "::prefix/share:"}}, true},
      {{{"HOME", "nowhere"}, {"XDG_DATA_DIRS", "data"}}, false},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> env;
    for (const auto& [name, value] : c.env) {
      std::string full;
      std::size_t from = 0;
      // Each folder of a list under the scratch root.
      while (from <= value.size()) {
        const std::size_t colon = std::min(value.find(':', from), value.size());
        if (!full.empty() || from > 0) full += ':';
        if (colon > from) full += (root / value.substr(from, colon - from)).string();
        from = colon + 1;
      }
      env[name] = full;
    }
    const bool found = dock::icon_in_theme([&](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(found, c.found) << (c.env.count("XDG_DATA_DIRS") ? c.env.at("XDG_DATA_DIRS") : "");
  }
}

}  // namespace

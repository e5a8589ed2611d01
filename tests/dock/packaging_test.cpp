// What the desktop reads of the program besides the program: its desktop file and icon.
#include "dock/dock.h"

#include "support/scratch.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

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

}  // namespace

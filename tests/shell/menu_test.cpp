#include "shell/menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <string>
#include <vector>

namespace {

TEST(AppMenu, HasTheFiveRowsInOrder) {
  const std::vector<shell::MenuRow> expected{
      {"About cabwright", "cabwright::OpenAbout"},
      {"", ""},
      {"Settings\xE2\x80\xA6", "cabwright::OpenSettings"},
      {"", ""},
      {"Quit cabwright", "cabwright::Quit"},
  };
  EXPECT_EQ(shell::app_menu_rows(), expected);
  EXPECT_STREQ(shell::MENU_NAME, "cabwright");
}

TEST(AppMenu, BuiltMenuShowsTheRowsAndSendsTheirActionsAfterClosing) {
  std::vector<std::string> sent;
  shell::AppMenu menu([&](const std::string& action) { sent.push_back(action); });
  EXPECT_EQ(menu.menu().title(), QStringLiteral("cabwright"));
  const auto actions = menu.menu().actions();
  ASSERT_EQ(actions.size(), 5);
  const auto& rows = shell::app_menu_rows();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(actions[i]->isSeparator(), rows[i].separator()) << i;
    EXPECT_EQ(actions[i]->text().toStdString(), rows[i].text) << i;
    if (!rows[i].separator()) {
      EXPECT_EQ(actions[i]->menuRole(), QAction::NoRole) << i;
    }
  }
  // "Settings…" ends in the one ellipsis character, not three dots.
  EXPECT_EQ(actions[2]->text().back(), QChar(0x2026));
  EXPECT_EQ(actions[2]->text().size(), 9);

  actions[4]->trigger();
  actions[0]->trigger();
  EXPECT_TRUE(sent.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(sent, (std::vector<std::string>{"cabwright::Quit", "cabwright::OpenAbout"}));
}

TEST(AppMenu, OpensUnderThePointer) {
  shell::AppMenu menu([](const std::string&) {});
  menu.popup();
  EXPECT_TRUE(menu.menu().isVisible());
  menu.menu().hide();
}

}  // namespace

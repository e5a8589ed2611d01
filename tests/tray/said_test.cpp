#include "tray/said.h"

#include <gtest/gtest.h>

namespace {

TEST(Said, MenuTextsDoubleEveryAmpersand) {
  EXPECT_EQ(tray::menu_text("R&D"), "R&&D");
  EXPECT_EQ(tray::menu_text("&&"), "&&&&");
  EXPECT_EQ(tray::menu_text("main"), "main");
}

}  // namespace

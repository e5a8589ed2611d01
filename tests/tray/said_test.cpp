#include "tray/said.h"

#include "tray/dbusmenu_label.h"

#include <gtest/gtest.h>

namespace {

TEST(Said, MenuTextsDoubleEveryAmpersand) {
  EXPECT_EQ(tray::menu_text("R&D"), "R&&D");
  EXPECT_EQ(tray::menu_text("&&"), "&&&&");
  EXPECT_EQ(tray::menu_text("main"), "main");
}

// What Qt 6 makes of the text for the host (the first "&" that does not end it becomes
// "_"), then what the host shows of that.
std::string host_reads(std::string text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '&') {
      text[i] = '_';
      break;
    }
  }
  return tray::test::shown_by_host(text);
}

TEST(Said, ExportedMenuTextsShowAsWritten) {
  for (const std::string name : {"main", "second_yard & co", "R&D", "&&", "trailing &", "&", "_", "__init__", "a_&_b",
                                 "&lead", "_&"}) {
    const std::string exported = tray::exported_menu_text(name);
    EXPECT_EQ(host_reads(exported), name) << exported;
  }
  EXPECT_EQ(tray::exported_menu_text("main"), "main");
  EXPECT_EQ(tray::exported_menu_text("a_b"), "a__b");
}

}  // namespace

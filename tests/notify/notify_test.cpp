// The burst's words, and the identifier that carries a yard and a row there and back.
#include <gtest/gtest.h>

#include "notify/notify.h"

namespace {

using model::Kind;
using model::News;
using model::Selected;
using notify::Burst;

News mail(std::string from, std::string text) {
  return News{std::move(from), std::move(text), Selected::Conversation{"ada"}, false, Kind::Mail};
}
News decision(std::string from) { return News{std::move(from), "which?", Selected::Decision{"cw-1"}, false, Kind::Decisions}; }
News notice() { return News{"", "built", Selected::Yard{}, false, Kind::Notices}; }

struct BurstCase {
  const char* name;
  std::vector<std::pair<std::string, News>> items;
  bool name_yards;
  std::string title;
  std::string body;
};

TEST(Burst, WordsItsItemsAsOneNotification) {
  const std::vector<BurstCase> cases = {
      {"one mail", {{"main", mail("ada", "see you")}}, false, "ada", "see you"},
      {"one mail, yards named", {{"main", mail("ada", "see you")}}, true, "main · ada", "see you"},
      {"a decision without a source", {{"main", decision("")}}, false, "a decision waits", "which?"},
      {"a decision", {{"main", decision("builder")}}, false, "builder asks", "which?"},
      {"a notice", {{"main", notice()}}, false, "yard", "built"},
      {"three letters of one writer",
       {{"main", mail("ada", "one")}, {"main", mail("ada", "two")}, {"main", mail("ada", "three")}},
       false,
       "3 from ada",
       "three"},
      {"letters and a decision",
       {{"main", mail("ada", "one")}, {"main", mail("ada", "two")}, {"main", decision("cy")}},
       false,
       "3 new in the yard",
       "2 from ada, 1 decision"},
      {"the same, yards named",
       {{"main", mail("ada", "one")}, {"main", decision("cy")}},
       true,
       "2 new in main",
       "1 from ada, 1 decision"},
      {"two yards",
       {{"main", mail("ada", "one")}, {"far", notice()}, {"far", notice()}},
       true,
       "3 new in 2 yards",
       "main: 1 from ada; far: 2 notices"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Burst b;
    for (const auto& [yard, news] : c.items) b.add(yard, news);
    auto t = b.take(c.name_yards);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->title, c.title);
    EXPECT_EQ(t->body, c.body);
    EXPECT_EQ(t->yard, c.items.front().first);
    EXPECT_EQ(t->row, c.items.front().second.row);
  }
}

TEST(Burst, AnEmptyBurstGivesNothingAndTheNextAddBeginsAgain) {
  Burst b;
  EXPECT_FALSE(b.take(false));
  EXPECT_TRUE(b.add("main", notice()));
  EXPECT_FALSE(b.add("main", notice()));
  EXPECT_TRUE(b.take(false));
  EXPECT_TRUE(b.add("main", notice()));
}

TEST(Burst, RenameAndForgetTouchOneYard) {
  Burst b;
  b.add("old", mail("ada", "a"));
  b.add("far", notice());
  b.rename("old", "new");
  EXPECT_EQ(b.items()[0].first, "new");
  b.forget("new");
  ASSERT_EQ(b.items().size(), 1u);
  EXPECT_EQ(b.items()[0].first, "far");
}

TEST(Line, TakesTheFirstLineThatIsNotBlankAndCutsLongOnes) {
  EXPECT_EQ(notify::line("\n  \r\n\tfirst words \r\nsecond"), "first words");
  EXPECT_EQ(notify::line("a\x07" "b\xe2\x80\xa8"), "ab");
  const std::string long_line = std::string(139, 'x') + " " + std::string(60, 'y');
  EXPECT_EQ(notify::line(long_line), std::string(139, 'x') + "…");
  std::string flags;
  for (int i = 0; i < 150; ++i) flags += "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa";  // one flag is one character
  EXPECT_EQ(notify::line(flags).size(), 140 * 8 + std::string("…").size());
  EXPECT_EQ(notify::line(std::string(140, 'z')), std::string(140, 'z'));
}

TEST(Identifier, NamesAYardAndARowAndReadsThemBack) {
  const std::vector<std::pair<Selected, std::string>> rows = {
      {Selected::Decision{"cw-1"}, "decision:cw-1"}, {Selected::Grants{}, "grants"},
      {Selected::Teammates{}, "teammates"},          {Selected::Pairing{}, "pairing"},
      {Selected::Conversation{"ada"}, "conversation:ada"}, {Selected::Yard{}, "yard"},
      {Selected::Arrivals{}, "arrivals"},            {Selected::Line{"l:1"}, "line:l:1"},
      {Selected::NoLine{}, "no line"},               {Selected::Bead{"cw-2"}, "bead:cw-2"},
  };
  for (const auto& [row, word] : rows) {
    const std::string id = notify::name("a:b", row);
    EXPECT_EQ(id, "3:a:b:" + word);
    auto back = notify::row(id);
    ASSERT_TRUE(back) << id;
    EXPECT_EQ(back->first, "a:b");
    EXPECT_EQ(back->second, row);
  }
  EXPECT_EQ(notify::name("main", Selected::Decided{"cw-1", 3}), "4:main:decision:cw-1");
  EXPECT_EQ(notify::row("4:main:decision:cw-1")->second, Selected(Selected::Decision{"cw-1"}));
}

TEST(Identifier, WhatDoesNotReadGivesNoRow) {
  for (const char* id : {"x:main:yard", "9:main:yard", "4:main;yard", "1:\xc3:yard", "2:x\xe2\x80:yard", "4:main:nothing", ":main:yard",
                         "4:main:yards"}) {
    EXPECT_FALSE(notify::row(id)) << id;
  }
}

}  // namespace

// The conversation screen's drawing: the thread's rows, the header, the composer control,
// the parts of a letter and the bead of an expanded card.
#include "window_talk/talk.h"
#include "window/talk/thread.h"

namespace window::test {
namespace {

using model::Entry;

TEST(ThreadRows, EachEntryGivesItsDayBreakHeadAndBodyAfterTheTopLine) {
  auto entry = [](bool day, bool head) {
    Entry e;
    if (day) e.day = "Today";
    e.head = head;
    return e;
  };
  using R = talk::Row;
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    std::vector<R> rows;
  };
  const std::vector<Case> cases = {
      {"no letter", {}, {}},
      {"one letter", {entry(true, true)}, {{R::Top, 0}, {R::Day, 0}, {R::Head, 0}, {R::Body, 0}}},
      {"a run of one writer",
       {entry(true, true), entry(false, false), entry(false, true)},
       {{R::Top, 0}, {R::Day, 0}, {R::Head, 0}, {R::Body, 0}, {R::Body, 1}, {R::Head, 2}, {R::Body, 2}}},
      {"a new day without a head", {entry(false, false), entry(true, false)}, {{R::Top, 0}, {R::Body, 0}, {R::Day, 1}, {R::Body, 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(talk::rows_of(c.entries), c.rows) << c.name;
}

TEST(ThreadRows, AnEntryIsTheSameYardWhenOnlyItsNameChanged) {
  settings::Yard a = settings::Yard::near("near", "/run/a.sock");
  settings::Yard renamed = a;
  renamed.name = "far";
  settings::Yard moved = a;
  moved.socket = "/run/b.sock";
  EXPECT_TRUE(talk::same_but_name(a, renamed));
  EXPECT_FALSE(talk::same_but_name(a, moved));
  EXPECT_TRUE(talk::same_but_name(std::nullopt, std::nullopt)) << "the environment's yard both times";
  EXPECT_FALSE(talk::same_but_name(a, std::nullopt));
}

TEST_F(Talk, AConversationWithoutMailSaysSoForThePartyAndForOneself) {
  start();
  EXPECT_TRUE(shows("No mail between you and cy yet. What you write here is mail.")) << dump();
  EXPECT_FALSE(shows("thread top"));
  show({}, "ann");
  EXPECT_TRUE(shows("No notes to yourself yet. What you write here is mail to yourself.")) << dump();
}

TEST_F(Talk, TheThreadShowsItsLettersWithHeadsDayBreaksAndTheirParts) {
  start({{4, "cy", "first", "[]", R"([{"from":"bo","emoji":"👍"},{"from":"ann","emoji":"🎉"}])"},
         {5, "cy", "second in the run"},
         {6, "ann", "mine", "[]", "[]", "2026-12-27T11:00:00Z"}});
  const std::string d = dump();
  EXPECT_NE(d.find("Today"), std::string::npos) << d;
  EXPECT_NE(d.find("head 4"), std::string::npos);
  EXPECT_EQ(d.find("head 5"), std::string::npos) << "a letter in its writer's run has no head";
  EXPECT_NE(d.find("head 6"), std::string::npos);
  EXPECT_NE(d.find("👍 bo"), std::string::npos) << "one line per reaction, in the yard's order";
  EXPECT_LT(d.find("👍 bo"), d.find("🎉 ann"));
  EXPECT_NE(d.find("10:00"), std::string::npos) << "the head's time of day";
  // The pointer over a letter without head shows its time in the gutter.
  EXPECT_EQ(d.find("gutter time"), std::string::npos);
  ASSERT_TRUE(driver->hover("body 5"));
  driver->run_until_parked();
  EXPECT_TRUE(shows("gutter time")) << dump();
  EXPECT_EQ(st().hovered_seq, 5u);
  EXPECT_EQ(st().hovered_part, 1u);
}

TEST_F(Talk, TheHeaderNamesTheCrewMembersStateAndTheAboutLines) {
  start();
  EXPECT_TRUE(shows("· idle")) << dump();
  EXPECT_TRUE(shows("talk screen cy")) << "the operator is the yard's operator";
  // The icon opens the session screen of the crew member it stands for.
  ASSERT_TRUE(driver->click("talk screen cy"));
  driver->run_until_parked();
  ASSERT_TRUE(st().screen_open);
  EXPECT_EQ(st().screen_open->session, "cy");
}

TEST_F(Talk, TheComposerControlFollowsVoiceTheDraftAndTheSession) {
  start();
  struct Case {
    const char* name;
    bool voice;
    std::string party;
    std::string typed;
    bool session;
    bool away;
    std::uint8_t kind;
  };
  const std::vector<Case> cases = {
      {"voice on, empty", true, "cy", "", false, false, 0},
      {"voice on, typed", true, "cy", "x", false, false, 1},
      {"voice on, blanks count as empty", true, "cy", "  ", false, false, 0},
      {"voice off, empty", false, "cy", "", false, false, 2},
      {"voice off, typed", false, "cy", "x", false, false, 1},
      {"oneself never offers voice", true, "ann", "", false, false, 2},
      {"a session stops whatever is typed", true, "cy", "x", true, false, 3},
      {"a session with voice off", false, "cy", "", true, false, 3},
      {"away: typed is dim", false, "cy", "x", false, true, 2},
  };
  for (const auto& c : cases) {
    act([&](Cabwright& w, Cabwright::Cx&) {
      w.settings.voice = c.voice;
      w.words.update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(c.typed, lx); });
      if (c.session) {
        state::Talk t;
        t.party = c.party;
        w.voice_talk.emplace(std::move(t));
      } else {
        w.voice_talk.reset();
      }
      w.trouble = c.away ? std::optional<std::string>("gone") : std::nullopt;
      w.trouble_kind = c.away ? state::Retried : state::NoTrouble;
    });
    EXPECT_EQ(st().control_kind(c.party), c.kind) << c.name;
  }
  act([](Cabwright& w, Cabwright::Cx&) {
    w.voice_talk.reset();
    w.trouble.reset();
    w.trouble_kind = state::NoTrouble;
    w.settings.voice = true;
    w.words.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("", lx); });
  });
  EXPECT_TRUE(shows("voice button")) << dump();
  ASSERT_TRUE(driver->hover("voice button"));
  driver->advance(std::chrono::seconds(2));
  driver->run_until_parked();
  EXPECT_TRUE(shows("voice: talk with cy by voice")) << dump();
}

TEST_F(Talk, AnAwayYardKeepsTheDraftAndSaysItSendsLater) {
  start();
  act([](Cabwright& w, Cabwright::Cx&) {
    w.trouble = "gone";
    w.trouble_kind = state::Retried;
    w.words.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("later", lx); });
  });
  EXPECT_TRUE(shows("sends when the yard answers")) << dump();
  act([](Cabwright& w, Cabwright::Cx& cx) { w.send(cx); });
  EXPECT_EQ(st().words.read().value(), "later");
  EXPECT_TRUE(yard->bodies("Mail").empty());
}

TEST_F(Talk, TheJumpButtonShowsOnlyAwayFromTheEnd) {
  std::vector<LetterSpec> many;
  for (std::uint64_t i = 1; i <= 60; ++i) many.push_back({i, i % 2 ? "cy" : "ann", "letter " + std::to_string(i)});
  start(many);
  EXPECT_FALSE(shows("jump newest")) << "at the end";
  act([](Cabwright& w, Cabwright::Cx& cx) {
    w.talk_scroll.set_offset({0, -w.talk_scroll.max_offset().y + 1});
    cx.notify();
  });
  EXPECT_FALSE(shows("jump newest")) << "exactly 1 point from the end";
  act([](Cabwright& w, Cabwright::Cx& cx) {
    w.talk_scroll.set_offset({0, 0});
    w.below = 3;
    cx.notify();
  });
  EXPECT_TRUE(shows("↓ 3")) << dump();
  act([](Cabwright& w, Cabwright::Cx& cx) {
    w.settings_open = true;
    cx.notify();
  });
  EXPECT_FALSE(shows("jump newest"));
}

TEST_F(Talk, AnExpandedBeadDrawsItsSectionsAndAboutWithoutTitle) {
  start();
  kit::Node n;
  act([&](Cabwright& w, Cabwright::Cx& cx) {
    std::vector<model::CardNote> notes = {{"dee", "", "a note", {}}};
    std::vector<api::AboutBead> about = {{"b-1", "", "build"}, {"b-2", "Title", "test"}};
    n = w.expanded_body(7, "the body", notes, about, std::string("design.md"), theme::Palette::light(), cx);
  });
  std::string all;
  std::function<void(const kit::Node&)> walk = [&](const kit::Node& x) {
    all += x.content + "|";
    for (const auto& c : x.children) walk(c);
  };
  walk(n);
  for (const char* part : {"body|", "notes|", "dee|", "about|", "b-1 · build|", "b-2 · Title · test|", "document: design.md|"}) {
    EXPECT_NE(all.find(part), std::string::npos) << part << " in " << all;
  }
  act([&](Cabwright& w, Cabwright::Cx& cx) {
    n = w.expanded_body(7, "", {}, {}, std::nullopt, theme::Palette::light(), cx);
  });
  EXPECT_TRUE(n.children.empty()) << "nothing to draw";
}

TEST_F(Talk, TextsForShowsAndHidesTheTextsAgain) {
  start();
  act([](Cabwright& w, Cabwright::Cx& cx) { w.texts_for("b-1", 2, cx); });
  EXPECT_TRUE(st().model->texts_shown("b-1", 2));
  act([](Cabwright& w, Cabwright::Cx& cx) { w.texts_for("b-1", 2, cx); });
  EXPECT_FALSE(st().model->texts_shown("b-1", 2));
}

}  // namespace
}  // namespace window::test

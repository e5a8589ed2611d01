// The conversation screen's drawing: the thread's rows, the header, the composer control,
// the parts of a letter and the bead of an expanded card.
#include "kit/scroll_state.h"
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

TEST(ThreadRows, AThreadWorkedOutAgainSplicesOnlyTheRowsThatMoved) {
  // Letters by sequence number; a letter in a run has no head, one that starts a day a break.
  struct Letter {
    std::uint64_t seq;
    bool day = false;
    bool head = true;
    std::string text = "words";
  };
  auto thread = [](const std::vector<Letter>& letters) {
    talk::Thread t;
    for (const auto& l : letters) {
      Entry e;
      e.seq = l.seq;
      if (l.day) e.day = "Today";
      e.head = l.head;
      e.text = l.text;
      t.entries.push_back(e);
    }
    t.rows = talk::rows_of(t.entries);
    return t;
  };
  using S = talk::RowSplice;
  const std::vector<Letter> three = {{4, true}, {5, false, false}, {6}};  // rows: top, day, head, body, body, head, body
  struct Case {
    const char* name;
    std::vector<Letter> before, after;
    std::optional<S> splice;
  };
  const std::vector<Case> cases = {
      {"nothing changed", three, three, std::nullopt},
      {"a letter's words changed in place", three, {{4, true}, {5, false, false, "edited"}, {6}}, std::nullopt},
      {"a new letter at the end", three, {{4, true}, {5, false, false}, {6}, {7}}, S{7, 0, 2}},
      {"a new letter in its writer's run", three, {{4, true}, {5, false, false}, {6}, {7, false, false}}, S{7, 0, 1}},
      {"older letters in front", three, {{2, true}, {3}, {4}, {5, false, false}, {6}}, S{1, 1, 5}},
      {"older letters in front, the first kept one keeping its day", three,
       {{2, true}, {3}, {4, true}, {5, false, false}, {6}}, S{1, 0, 5}},
      {"a letter in the middle gone", three, {{4, true}, {6}}, S{4, 1, 0}},
      {"a letter put between two", three, {{4, true}, {5, false, false}, {55}, {6}}, S{5, 0, 2}},
      {"the last letter gone", three, {{4, true}, {5, false, false}}, S{5, 2, 0}},
      {"the first letter read in", {}, three, std::nullopt},
      {"every letter gone", three, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(talk::row_splice(talk::row_keys(thread(c.before)), talk::row_keys(thread(c.after))), c.splice) << c.name;
  }
  // The same from the entries that changed, as the model answers them (the letters that
  // differ and the one in front), keeping the other rows: the same rows and the same splice.
  for (const auto& c : cases) {
    talk::Thread t = thread(c.before);
    t.keys = talk::row_keys(t);
    const talk::Thread fresh = thread(c.after);
    const std::size_t n = t.entries.size(), m = fresh.entries.size();
    std::size_t front = 0, back = 0;
    while (front < n && front < m && t.entries[front] == fresh.entries[front]) ++front;
    while (back < n - front && back < m - front && t.entries[n - 1 - back] == fresh.entries[m - 1 - back]) ++back;
    const std::size_t from = front > 0 ? front - 1 : 0;
    const model::EntrySplice changed{from, std::min(n, n - back + 1) - from, std::min(m, m - back + 1) - from};
    t.entries = fresh.entries;
    EXPECT_EQ(talk::splice_rows(t, changed), c.splice) << c.name;
    EXPECT_EQ(t.rows, fresh.rows) << c.name;
    EXPECT_EQ(t.keys, talk::row_keys(fresh)) << c.name;
  }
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
  EXPECT_EQ(st().chat.hovered_seq, 5u);
  EXPECT_EQ(st().chat.hovered_part, 1u);
}

TEST_F(Talk, ANewLetterJoinsTheThreadInPlaceAndAChangedOneStillShowsItsChange) {
  std::vector<LetterSpec> many;
  for (std::uint64_t i = 1; i <= 60; ++i) many.push_back({i, i % 2 ? "cy" : "ann", "letter " + std::to_string(i)});
  start(many);
  // Reading in the middle of the thread, away from its end.
  act([](Cabwright& w, Cabwright::Cx& cx) {
    w.view.talk_scroll.scroll_to_item(40);
    cx.notify();
  });
  driver->run_until_parked();
  const std::size_t rows = st().thread->rows.size();
  const std::vector<float> heights = st().view.talk_scroll.state()->heights.values();
  const auto first = st().view.talk_scroll.first_visible();
  ASSERT_TRUE(first);
  const auto place = st().view.talk_scroll.bounds_for_item(*first);
  ASSERT_TRUE(place);

  feed->push(mail_event(61, "cy", "ann", "a new letter"));
  ASSERT_TRUE(until([](const Cabwright& c) { return c.thread && c.thread->entries.size() == 61; }));
  driver->run_until_parked();
  const Cabwright& c = st();
  EXPECT_EQ(c.thread->entries, c.shown_yard().model->entries_of(c.shown_yard().model->selected, c.now(), c.zone()))
      << "the thread as it would be worked out anew";
  ASSERT_EQ(c.thread->rows.size(), rows + 2) << "its head and its body";
  EXPECT_EQ(std::vector<float>(c.view.talk_scroll.state()->heights.values().begin(),
                               c.view.talk_scroll.state()->heights.values().begin() + rows),
            heights)
      << "the rows before it keep their heights";
  EXPECT_EQ(c.view.talk_scroll.first_visible(), first);
  EXPECT_EQ(c.view.talk_scroll.bounds_for_item(*first)->y, place->y) << "the reading place holds";

  // A reaction changes a shown letter without moving a row: the letter shows it.
  const std::uint64_t shown = c.thread->entries[c.thread->rows[*first + 1].entry].seq;
  feed->push("{\"seq\":62,\"kind\":\"reaction\",\"actor\":\"bo\",\"at\":\"2026-12-27T10:00:00Z\",\"data\":{\"seq\":" +
             std::to_string(shown) + ",\"emoji\":\"👍\"}}");
  ASSERT_TRUE(eventually_shows("👍 bo")) << dump();
  EXPECT_EQ(st().thread->rows.size(), rows + 2);
  EXPECT_EQ(st().view.talk_scroll.first_visible(), first);
}

TEST_F(Talk, TheHeaderNamesTheCrewMembersStateAndTheAboutLines) {
  start();
  EXPECT_TRUE(shows("· idle")) << dump();
  EXPECT_TRUE(shows("talk screen cy")) << "the operator is the yard's operator";
  // The icon opens the session screen of the crew member it stands for.
  ASSERT_TRUE(driver->click("talk screen cy"));
  driver->run_until_parked();
  ASSERT_TRUE(st().layers.screen_open);
  EXPECT_EQ(st().layers.screen_open->session, "cy");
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
      w.shown_yard().trouble = c.away ? std::optional<std::string>("gone") : std::nullopt;
      w.shown_yard().trouble_kind = c.away ? state::Retried : state::NoTrouble;
    });
    EXPECT_EQ(st().control_kind(c.party), c.kind) << c.name;
  }
  act([](Cabwright& w, Cabwright::Cx&) {
    w.voice_talk.reset();
    w.shown_yard().trouble.reset();
    w.shown_yard().trouble_kind = state::NoTrouble;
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
    w.shown_yard().trouble = "gone";
    w.shown_yard().trouble_kind = state::Retried;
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
    w.view.talk_scroll.set_offset({0, -w.view.talk_scroll.max_offset().y + 1});
    cx.notify();
  });
  EXPECT_FALSE(shows("jump newest")) << "exactly 1 point from the end";
  act([](Cabwright& w, Cabwright::Cx& cx) {
    w.view.talk_scroll.set_offset({0, 0});
    w.view.below = 3;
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
  EXPECT_TRUE(st().shown_yard().model->texts_shown("b-1", 2));
  act([](Cabwright& w, Cabwright::Cx& cx) { w.texts_for("b-1", 2, cx); });
  EXPECT_FALSE(st().shown_yard().model->texts_shown("b-1", 2));
}

}  // namespace
}  // namespace window::test

#include <gtest/gtest.h>

#include <functional>

#include "model/entries.h"
#include "support.h"

namespace model {
namespace {

using test::letter;
using test::member;

const FixedZone utc{std::chrono::seconds(0)};
Time at(std::string_view text) { return *parse_time(text); }

TEST(CorrectionMarker, Forms) {
  struct Case {
    const char* text;
    const char* shown;
    bool correction;
  };
  for (const Case& c : std::vector<Case>{
           {"Correction: the build is green", "the build is green", true},
           {"(correction) it was 5", "it was 5", true},
           {"**CORRECTION** \u2014 the tag is v2", "the tag is v2", true},
           {"correction - dashes go", "dashes go", true},
           {"correction -x stays", "-x stays", true},
           {"correction's words", "correction's words", true},
           {"correction-ish", "correction-ish", true},
           {"(correction words", "(correction words", true},
           {"Corrections follow", "Corrections follow", false},
           {"Note: correction", "Note: correction", false},
           {"Correction:", "", true},
           {"   ", "   ", false},
           {"[(Correction)] fixed", "fixed", true},
           {"[(Correction]) fixed", "[(Correction]) fixed", true},
       }) {
    auto [shown, corr] = correction(c.text);
    EXPECT_EQ(shown, c.shown) << c.text;
    EXPECT_EQ(corr, c.correction) << c.text;
  }
}

Model chat(std::vector<api::Letter> mail, std::string with = "cy") {
  State s = test::yard_state();
  Model m = Model::of(std::move(s), {});
  m.selected = Selected{Selected::Conversation{with}};
  m.read_in.insert(with);
  for (auto& l : mail) m.add(with, std::move(l), true);
  return m;
}

TEST(Entries, DeliveryWordsShowOnceUnderARun) {
  Model m = chat({letter(1, "me", "cy"), letter(2, "me", "cy"), letter(3, "cy", "me"), letter(4, "me", "cy")});
  auto entries = m.entries(at("2026-12-27T12:00:00Z"), utc);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_FALSE(entries[0].delivery.has_value());
  EXPECT_EQ(entries[1].delivery, "sent; cy is idle");
  EXPECT_FALSE(entries[2].delivery.has_value());
  EXPECT_FALSE(entries[2].own);
  EXPECT_EQ(entries[3].delivery, "sent; cy is idle");
}

TEST(Entries, DeliveryWordsByCrewState) {
  struct Case {
    api::CrewMember m;
    bool read;
    std::string words;
  };
  api::CrewMember led = member("cy");
  led.login_screen = true;
  led.login_led = true;
  api::CrewMember unled = member("cy");
  unled.login_screen = true;
  std::vector<Case> cases = {
      {member("cy", "running", "working"), false, "sent; cy is working and reads mail when idle"},
      {member("cy", "running", "blocked"), false, "cy waits at a prompt in its pane and cannot read mail"},
      {member("cy", "stopped"), false, "cy is not running: shuntr crew start cy"},
      {member("cy", "failed"), false, "cy failed to start: shuntr crew show cy"},
      {member("cy", "running", "odd"), false, "sent"},
      {unled, false, "cy is not logged in and cannot read mail"},
      {led, false,
       "cy is not logged in and cannot read mail: the yard leads its login, and waits for the operator at its asks "
       "(shuntr asks)"},
      {member("cy", "running", "working"), true, "read"},
  };
  for (const Case& c : cases) {
    api::Letter l = letter(1, "me", "cy");
    l.read = c.read;
    Model m = chat({l});
    m.crew = {c.m};
    EXPECT_EQ(m.entries(at("2026-12-27T12:00:00Z"), utc)[0].delivery, c.words);
  }
}

TEST(Entries, LinkedYardDeliveries) {
  struct Case {
    std::string delivery;
    std::optional<Hour> hour;
    std::string words;
  };
  std::vector<Case> cases = {
      {"queued", std::nullopt, "queued for far: the daemon delivers it"},
      {"failed", Hour{"2026-12-27T11:30:00Z", 20},
       "not delivered: far takes 20 mails an hour from this yard; send again after 11:30"},
      {"failed", Hour{"soon", 20}, "not delivered: shuntr inbox says why"},
      {"failed", std::nullopt, "not delivered: shuntr inbox says why"},
      {"", std::nullopt, "delivered to far, which does not say when it is read"},
  };
  for (const Case& c : cases) {
    api::Letter l = letter(1, "me", "bo@far");
    l.delivery = c.delivery;
    Model m = chat({l}, "bo@far");
    if (c.hour) m.hours["far"] = *c.hour;
    EXPECT_EQ(m.entries(at("2026-12-27T12:00:00Z"), utc)[0].delivery, c.words) << c.delivery;
  }
}

TEST(Entries, GroupsAndDayBreaks) {
  Model m = chat({letter(1, "cy", "me", "a", "2026-12-26T23:50:00Z"), letter(2, "cy", "me", "b", "2026-12-26T23:54:59Z"),
                  letter(3, "cy", "me", "c", "2026-12-27T00:00:00Z"), letter(4, "cy", "me", "d", "2026-12-27T00:05:01Z"),
                  letter(5, "cy", "me", "e", "later"), letter(6, "cy", "me", "f", "2026-12-27T00:06:00Z")});
  auto e = m.entries(at("2026-12-27T12:00:00Z"), utc);
  ASSERT_EQ(e.size(), 6u);
  std::vector<bool> heads = {true, false, true, true, true, true};
  std::vector<std::optional<std::string>> days = {"Yesterday", std::nullopt, "Today", std::nullopt, std::nullopt,
                                                  "Today"};
  for (std::size_t i = 0; i < e.size(); ++i) {
    EXPECT_EQ(e[i].head, heads[i]) << i;
    EXPECT_EQ(e[i].day, days[i]) << i;
  }
}

TEST(Entries, ReferencesAndPreviews) {
  Model m = chat({letter(1, "cy", "me", "see ask 3 and ask 3 on cab-1, also ask 7 on cab-1 and cab-1"),
                  letter(2, "cy", "me", "ask 5 is shared; ask 9 is decided; ask 3 again"),
                  letter(3, "cy", "me", "ask 4 on cab-2 names no ask")});
  m.open_asks = {test::open_ask("cab-1", 3), test::open_ask("cab-2", 5), test::open_ask("cab-3", 5)};
  m.open_asks[0].run = api::Run{};
  api::DecidedAsk d;
  d.bead = "cab-4";
  d.ask = 9;
  m.decided = {d};
  auto e = m.entries(at("2026-12-27T12:00:00Z"), utc);
  ASSERT_EQ(e.size(), 3u);
  using Ask = sel::RefTarget::Ask;
  using Bead = sel::RefTarget::Bead;
  ASSERT_EQ(e[0].refs.size(), 4u);
  EXPECT_EQ(e[0].refs[0].target, (sel::RefTarget{Ask{"cab-1", 3, true}}));
  EXPECT_EQ(e[0].refs[2].target, (sel::RefTarget{Bead{"cab-1"}}));
  ASSERT_EQ(e[0].previews.size(), 1u);
  EXPECT_EQ(e[0].previews[0].kind_word, "run ask");
  EXPECT_EQ(e[0].previews[0].age, "3h");
  ASSERT_EQ(e[1].refs.size(), 2u);
  EXPECT_EQ(e[1].refs[0].target, (sel::RefTarget{Ask{"cab-4", 9, false}}));
  EXPECT_EQ(e[1].previews.size(), 1u);
  ASSERT_EQ(e[2].refs.size(), 1u);
  EXPECT_EQ(e[2].refs[0].target, (sel::RefTarget{Bead{"cab-2"}}));
}

TEST(Entries, WorkedOutAgainTheyFollowTheYardAndEachLettersOwnText) {
  Model m = chat({letter(1, "cy", "me", "ask 3 on cab-1, then cab-9")});
  m.open_asks = {test::open_ask("cab-1", 3)};
  const Time now = at("2026-12-27T12:00:00Z");
  auto before = m.entries(now, utc);
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(before[0].refs.size(), 1u) << "cab-9 is not known yet";
  EXPECT_EQ(before[0].previews.size(), 1u);
  // The ask decided, and cab-9 found in another yard: the letter's references follow.
  api::DecidedAsk d;
  d.bead = "cab-1";
  d.ask = 3;
  m.open_asks.clear();
  m.decided = {d};
  m.looked["cab-9@far"] = true;
  auto after = m.entries(now, utc);
  ASSERT_EQ(after[0].refs.size(), 2u);
  EXPECT_EQ(after[0].refs[0].target, (sel::RefTarget{sel::RefTarget::Ask{"cab-1", 3, false}}));
  EXPECT_EQ(after[0].refs[1].target, (sel::RefTarget{sel::RefTarget::Bead{"cab-9@far"}}));
  EXPECT_TRUE(after[0].previews.empty());
  // Another letter under a number already seen is read for its own words.
  m.mail["cy"][0].text = "Correction: no bead here";
  auto other = m.entries(now, utc);
  EXPECT_EQ(other[0].text, "no bead here");
  EXPECT_TRUE(other[0].correction);
  EXPECT_TRUE(other[0].refs.empty());
}

api::Arrival arrival(std::string bead) {
  api::Arrival a;
  a.bead = std::move(bead);
  return a;
}

TEST(Entries, KeptEntriesAreWorkedOutAgainOnlyWhereTheyChanged) {
  Model m = chat({letter(10, "me", "cy"), letter(11, "me", "cy"), letter(12, "cy", "me")});
  const Time now = at("2026-12-27T12:00:00Z");
  KeptEntries kept;
  EXPECT_EQ(m.refresh_entries(m.selected, now, utc, kept), (EntrySplice{0, 0, 3}));
  EXPECT_EQ(kept.entries, m.entries_of(m.selected, now, utc));
  EXPECT_EQ(m.refresh_entries(m.selected, now, utc, kept), std::nullopt) << "nothing changed";
  struct Step {
    const char* name;
    std::function<void(Model&)> change;
    std::optional<EntrySplice> splice;
  };
  const std::vector<Step> steps = {
      // The letter in front is worked out again too: the new one may join its run.
      {"a new letter at the end", [](Model& m) { m.add("cy", letter(13, "me", "cy"), true); }, EntrySplice{2, 1, 2}},
      {"another of mine: the delivery words move under it",
       [](Model& m) { m.add("cy", letter(14, "me", "cy"), true); }, EntrySplice{3, 1, 2}},
      {"a reaction on a letter in the middle",
       [](Model& m) {
         m.mail["cy"][1].reactions = {api::Reaction{"cy", "👍"}};
         m.touched(m.mail["cy"][1].seq);
       },
       EntrySplice{0, 3, 3}},
      {"an older letter put in front, the first kept one now in its run",
       [](Model& m) { m.add("cy", letter(9, "me", "cy", "hi", "2026-12-27T09:58:00Z"), true); }, EntrySplice{0, 1, 2}},
      {"a letter gone",
       [](Model& m) {
         m.touched(m.mail["cy"][2].seq);
         m.mail["cy"].erase(m.mail["cy"].begin() + 2);
       },
       EntrySplice{1, 3, 2}},
      {"the crew member's state, which the delivery words read",
       [](Model& m) { m.crew = {member("cy", "running", "working")}; }, EntrySplice{0, 5, 5}},
      {"the clock past midnight, which the day breaks read",
       [](Model&) {}, EntrySplice{0, 5, 5}},
      // The beads known, which a letter's references are read against.
      {"a bead read, and known from then on", [](Model& m) { m.beads["cab-2"].id = "cab-2"; }, EntrySplice{0, 5, 5}},
      {"another known from the arrivals",
       [](Model& m) { m.arrivals = {arrival("cab-2"), arrival("cab-3")}; }, EntrySplice{0, 5, 5}},
      {"the same two known from the arrivals alone", [](Model& m) { m.beads.clear(); }, std::nullopt},
      {"one of them gone, the other met twice",
       [](Model& m) { m.arrivals = {arrival("cab-2"), arrival("cab-2")}; }, EntrySplice{0, 5, 5}},
  };
  Time clock = now;
  for (const auto& step : steps) {
    step.change(m);
    if (std::string(step.name).find("midnight") != std::string::npos) clock = at("2026-12-28T00:30:00Z");
    EXPECT_EQ(m.refresh_entries(m.selected, clock, utc, kept), step.splice) << step.name;
    EXPECT_EQ(kept.entries, m.entries_of(m.selected, clock, utc)) << step.name;
  }
}

// Each change through the model's own paths: the kept entries, brought up to date from the
// letters noted as changed, are those worked out from scratch, and only the entries about the
// change are worked out again.
TEST(Entries, KeptEntriesFollowEachChangeAsAFreshWorkingOut) {
  using V = json::Value;
  const std::string ask_text = "see ask 3 on cab-1";
  Model m = chat({letter(1, "cy", "me", "first", "2026-12-26T09:00:00Z"), letter(2, "me", "cy", "a"),
                  letter(3, "me", "cy", "b"), letter(4, "cy", "me", ask_text, "2026-12-27T10:01:00Z"),
                  letter(5, "me", "cy", "c", "2026-12-27T10:02:00Z"), letter(6, "cy", "me", "d", "2026-12-27T10:03:00Z")});
  m.open_asks = {test::open_ask("cab-1", 3)};
  Time clock = at("2026-12-27T12:00:00Z");
  KeptEntries kept;
  ASSERT_TRUE(m.refresh_entries(m.selected, clock, utc, kept));
  ASSERT_EQ(kept.entries, m.entries_of(m.selected, clock, utc));
  ASSERT_EQ(kept.entries[3].previews.size(), 1u);

  struct Step {
    const char* name;
    std::function<void(Model&, Time&)> change;
    // At most this many entries worked out again: the changed ones and those beside them.
    std::size_t most;
  };
  auto mail = [](std::uint64_t seq, std::string from, std::string to, std::string text, std::string at) {
    const bool to_me = to == "me";
    api::Event e = test::event(seq, "mail", std::move(from),
                               V::object({{"to", std::move(to)}, {"to_user", to_me}, {"text", std::move(text)}}));
    e.at = std::move(at);
    return e;
  };
  const std::vector<Step> steps = {
      {"a new letter at the end",
       [&](Model& m, Time&) { m.event(mail(7, "cy", "me", "e", "2026-12-27T10:04:00Z")); }, 2},
      {"a changed letter in the middle",
       [](Model& m, Time&) {
         api::Letter l = letter(3, "me", "cy", "b");
         l.reactions = {api::Reaction{"me", "ok"}};
         m.add("cy", std::move(l), true);
       },
       3},
      {"a reaction on another",
       [](Model& m, Time&) { m.event(test::event(40, "reaction", "cy", V::object({{"seq", 5}, {"emoji", "+1"}}))); }, 3},
      {"a read mark: the delivery words of the first run change",
       [](Model& m, Time&) { m.event(test::event(41, "mail_read", "yard", V::object({{"reader", "cy"}, {"through", 3}}))); },
       4},
      {"a letter removed", [](Model& m, Time&) {
         m.touched(6);
         m.mail["cy"].erase(m.mail["cy"].begin() + 5);
       },
       3},
      {"a letter on the next day", [&](Model& m, Time&) { m.event(mail(8, "cy", "me", "f", "2026-12-28T08:00:00Z")); },
       2},
      {"a run of own letters: the delivery words move under its last",
       [&](Model& m, Time&) {
         m.event(mail(9, "me", "cy", "g", "2026-12-28T08:01:00Z"));
         m.event(mail(10, "me", "cy", "h", "2026-12-28T08:02:00Z"));
         m.event(mail(11, "me", "cy", "i", "2026-12-28T08:03:00Z"));
       },
       4},
      {"an hour on: only the preview's age moves", [](Model&, Time& clock) { clock += std::chrono::hours(1); }, 1},
      {"the ask decided: every entry again",
       [](Model& m, Time&) {
         api::DecidedAsk d;
         d.bead = "cab-1";
         d.ask = 3;
         m.open_asks.clear();
         m.decided = {d};
       },
       100},
  };
  for (const Step& step : steps) {
    const std::size_t before = kept.entries.size();
    step.change(m, clock);
    std::optional<EntrySplice> splice = m.refresh_entries(m.selected, clock, utc, kept);
    EXPECT_EQ(kept.entries, m.entries_of(m.selected, clock, utc)) << step.name;
    ASSERT_TRUE(splice) << step.name;
    EXPECT_LE(splice->inserted, step.most) << step.name;
    EXPECT_EQ(splice->removed + kept.entries.size(), before + splice->inserted) << step.name;
  }
  EXPECT_EQ(m.refresh_entries(m.selected, clock, utc, kept), std::nullopt) << "nothing changed";
}

// A copy of the model, or entries kept from another, are not brought up to date from what
// the copy notes: they are worked out again.
TEST(Entries, KeptEntriesOfAnotherModelAreWorkedOutAgain) {
  Model m = chat({letter(1, "cy", "me"), letter(2, "me", "cy")});
  const Time now = at("2026-12-27T12:00:00Z");
  KeptEntries kept;
  m.refresh_entries(m.selected, now, utc, kept);
  Model copy = m;
  copy.mail["cy"][0].text = "changed in the copy";
  copy.add("cy", letter(3, "cy", "me"), false);
  EXPECT_EQ(copy.refresh_entries(copy.selected, now, utc, kept), (EntrySplice{0, 2, 3}));
  EXPECT_EQ(kept.entries, copy.entries_of(copy.selected, now, utc));
}

}  // namespace
}  // namespace model

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace model

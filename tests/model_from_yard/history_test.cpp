#include <gtest/gtest.h>

#include "model/decided_list.h"
#include "model/history.h"
#include "model/model.h"

namespace model {
namespace {

using namespace std::chrono;

api::DecidedAsk decided(std::string bead, std::uint64_t ask, std::string state, std::string question = "q",
                        std::string asker = "ann", std::string since = "2026-12-27T10:00:00Z") {
  api::DecidedAsk a;
  a.bead = std::move(bead);
  a.ask = ask;
  a.state = std::move(state);
  a.question = std::move(question);
  a.asker = std::move(asker);
  a.since = std::move(since);
  return a;
}

const FixedZone utc{seconds(0)};

Time at(std::string_view text) { return *parse_time(text); }

TEST(DecidedClasses, EachStateFallsInOneClass) {
  struct Case {
    const char* name;
    api::DecidedAsk ask;
    DecidedClass cls;
    std::string outcome;
  };
  auto with = [](api::DecidedAsk a, auto change) {
    change(a);
    return a;
  };
  std::vector<Case> cases = {
      {"picked option", with(decided("b-1", 1, "answered"), [](auto& a) { a.option = 2; }), DecidedClass::Approved,
       "approved"},
      {"approved run", with(decided("b-1", 1, "answered"), [](auto& a) { a.run = api::Run{}; }),
       DecidedClass::Approved, "approved"},
      {"words only", with(decided("b-1", 1, "answered"), [](auto& a) { a.words = "ok\r"; }), DecidedClass::Words,
       "ok"},
      {"gave secret", with(decided("b-1", 1, "answered"), [](auto& a) { a.given = {"A", "B"}; }),
       DecidedClass::Words, "gave A, B"},
      {"given with setup stays approved",
       with(decided("b-1", 1, "answered"), [](auto& a) {
         a.given = {"A"};
         a.setup = api::Setup{};
         a.ran = api::Ran{};
       }),
       DecidedClass::Approved, "approved"},
      {"bare answer", decided("b-1", 1, "answered"), DecidedClass::Words, "answered"},
      {"you decide", with(decided("b-1", 1, "answered"), [](auto& a) {
         a.option = 1;
         a.option_label = "You decide";
       }),
       DecidedClass::Approved, "left to ann"},
      {"declined", decided("b-1", 1, "declined"), DecidedClass::Declined, "declined"},
      {"declined with words", with(decided("b-1", 1, "declined"), [](auto& a) { a.words = "no"; }),
       DecidedClass::Declined, "declined: no"},
      {"taken back", with(decided("b-1", 1, "taken back"), [](auto& a) { a.by = "bo"; }), DecidedClass::TakenBack,
       "taken back by bo"},
      {"put aside", decided("b-1", 1, "put aside"), DecidedClass::PutAside, "put aside"},
      {"unknown word", decided("b-1", 1, "Answered"), DecidedClass::PutAside, "put aside"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decided_class(c.ask), c.cls) << c.name;
    EXPECT_EQ(decided_outcome(c.ask), c.outcome) << c.name;
  }
}

TEST(DecidedFilter, WordsChipsAndClassWords) {
  api::DecidedAsk a = decided("b-1", 1, "answered", "Deploy the Beta build");
  a.words = "fine";
  struct Case {
    DecidedChip chip;
    const char* filter;
    bool match;
  };
  for (const Case& c : std::vector<Case>{{std::nullopt, "   ", true},
                                         {std::nullopt, "BETA DEPLOY", true},
                                         {std::nullopt, "beta gamma", false},
                                         {std::nullopt, "words", true},
                                         {DecidedClass::Words, "", true},
                                         {DecidedClass::Approved, "", false},
                                         {std::nullopt, "ann fine", true}}) {
    EXPECT_EQ(decided_matches(a, c.chip, c.filter), c.match)
        << (c.chip ? int(*c.chip) : -1) << " '" << c.filter << "'";
  }
}

TEST(DecidedDay, Words) {
  auto ymd = [](int y, unsigned m, unsigned d) { return year_month_day{year{y}, month{m}, day{d}}; };
  EXPECT_EQ(decided_day(std::nullopt, ymd(2026, 1, 1)), "Earlier");
  EXPECT_EQ(decided_day(ymd(2026, 1, 1), ymd(2026, 1, 1)), "Today");
  EXPECT_EQ(decided_day(ymd(2025, 12, 31), ymd(2026, 1, 1)), "Yesterday");
  EXPECT_EQ(decided_day(ymd(2025, 12, 30), ymd(2026, 1, 1)), "30 Dec 2025");
  EXPECT_EQ(decided_day(ymd(2026, 3, 5), ymd(2026, 4, 1)), "5 Mar");
}

Model with_decided(std::vector<api::DecidedAsk> asks) {
  State s;
  s.who = "me";
  s.asks.decided = std::move(asks);
  return Model::of(std::move(s), {});
}

TEST(DecidedGroups, EmptyList) {
  Model m = with_decided({});
  EXPECT_TRUE(m.decided_groups(at("2026-12-27T12:00:00Z"), utc).empty());
  using C = DecidedClass;
  std::vector<std::pair<DecidedChip, std::uint64_t>> zero = {
      {std::nullopt, 0}, {C::Approved, 0}, {C::Words, 0}, {C::TakenBack, 0}, {C::PutAside, 0}};
  EXPECT_EQ(m.decided_chip_counts(), zero);
  EXPECT_FALSE(m.decided_detail("b-1", 1, utc).has_value());
}

TEST(DecidedGroups, FoldsLikeNeighboursAndGroupsByDay) {
  std::vector<api::DecidedAsk> asks = {
      decided("b-1", 1, "declined", "retry job 12", "ann", "2026-12-27T09:00:00Z"),
      decided("b-2", 1, "declined", "retry job 345", "ann", "2026-12-27T08:00:00Z"),
      decided("b-3", 1, "declined", "retry job 678", "ann", "2026-12-27T07:00:00Z"),
      decided("b-4", 1, "answered", "other", "ann", "2026-12-27T06:00:00Z"),
      decided("b-5", 1, "declined", "retry job 9", "ann", "2026-12-27T05:00:00Z"),
      decided("b-6", 2, "put aside", "later", "bo", "2026-12-26T05:00:00Z"),
      decided("b-7", 3, "put aside", "when", "bo", "not a time"),
  };
  asks[3].option = 1;
  Model m = with_decided(asks);
  auto groups = m.decided_groups(at("2026-12-27T12:00:00Z"), utc);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].day, "Today");
  EXPECT_EQ(groups[1].day, "Yesterday");
  EXPECT_EQ(groups[2].day, "Earlier");
  ASSERT_EQ(groups[0].entries.size(), 3u);
  const auto* fold = groups[0].entries[0].as<DecidedEntry::Fold>();
  ASSERT_NE(fold, nullptr);
  EXPECT_EQ(fold->rows.size(), 3u);
  EXPECT_EQ(fold->mark, "\u2715declined");
  EXPECT_EQ(fold->bead, "b-1");
  EXPECT_FALSE(fold->open);
  EXPECT_NE(groups[0].entries[1].as<DecidedEntry::Row>(), nullptr);
  EXPECT_NE(groups[0].entries[2].as<DecidedEntry::Row>(), nullptr);
  const auto* earlier = groups[2].entries[0].as<DecidedEntry::Row>();
  ASSERT_NE(earlier, nullptr);
  EXPECT_EQ(earlier->row.meta, "bo");
  EXPECT_EQ(earlier->row.short_name, "7");

  m.toggle_decided_fold("b-1", 1);
  EXPECT_TRUE(m.decided_groups(at("2026-12-27T12:00:00Z"), utc)[0].entries[0].as<DecidedEntry::Fold>()->open);
  m.toggle_decided_fold("b-1", 1);
  EXPECT_TRUE(m.decided_folds.empty());
  m.selected = Selected{Selected::Decided{"b-2", 1}};
  EXPECT_TRUE(m.decided_groups(at("2026-12-27T12:00:00Z"), utc)[0].entries[0].as<DecidedEntry::Fold>()->open);
}

TEST(DecidedGroups, ChipCountsFollowTheTypedFilter) {
  std::vector<api::DecidedAsk> asks = {decided("b-1", 1, "declined", "alpha"), decided("b-2", 1, "answered", "alpha"),
                                       decided("b-3", 1, "taken back", "beta"), decided("b-4", 1, "put aside", "alpha")};
  Model m = with_decided(asks);
  EXPECT_TRUE(m.set_decided_filter("alpha"));
  EXPECT_FALSE(m.set_decided_filter("alpha"));
  using C = DecidedClass;
  std::vector<std::pair<DecidedChip, std::uint64_t>> want = {
      {std::nullopt, 3}, {C::Approved, 0}, {C::Words, 1}, {C::TakenBack, 0}, {C::PutAside, 1}};
  EXPECT_EQ(m.decided_chip_counts(), want);
  m.decided_chip = DecidedClass::Declined;
  EXPECT_EQ(m.visible_decided().size(), 1u);
}

// The index is worked out once for the history and serves every filter and chip: what it
// shows is what matching each ask anew shows, day by day across midnight in the zone.
TEST(DecidedGroups, OneIndexServesEveryFilterAndChipAsMatchingEachAskAnew) {
  std::vector<api::DecidedAsk> asks = {
      decided("b-1", 1, "declined", "Deploy build 12", "ann", "2026-12-27T23:30:00Z"),
      decided("b-2", 1, "declined", "Deploy the docs", "ann", "2026-12-27T22:30:00Z"),
      decided("b-3", 1, "answered", "Retry job 4", "bo", "2026-12-27T22:10:00Z"),
      decided("b-4", 1, "taken back", "deploy again?", "ann", "2026-12-26T12:00:00Z"),
      decided("b-5", 1, "put aside", "Later, maybe", "bo", "not a time"),
      decided("b-6", 1, "declined", "Deploy build 345", "ann", "2026-12-28T00:10:00Z"),
      // A line break in a question parts its words as a blank does.
      decided("b-7", 1, "put aside", "Rotate keys\nnow", "cy", "2026-12-26T09:00:00Z"),
  };
  asks[2].option = 1;
  Model m = with_decided(asks);
  // An hour east: 23:30 and 00:10 fall on the 28th, 22:30 on the 27th.
  const FixedZone east{hours(1)};
  const Time now = at("2026-12-28T12:00:00Z");
  const DecidedIndex index = decided_index(m, east);
  struct Case {
    const char* filter;
    DecidedChip chip;
  };
  const Case cases[] = {{"", std::nullopt}, {"deploy", std::nullopt}, {"DEPLOY ann", std::nullopt},
                        {"deploy", DecidedClass::Declined}, {"taken", std::nullopt}, {"zzz", std::nullopt},
                        {"", DecidedClass::Approved}, {"  ", std::nullopt},
                        // Every word in the same ask: "build" and "docs" are each found, never together.
                        {"build docs", std::nullopt}, {"345 deploy", std::nullopt}, {"ann ann", std::nullopt},
                        // Found at an ask's very end and the next one's start.
                        {"12 declined", std::nullopt}, {"keys now", std::nullopt}, {"keysnow", std::nullopt},
                        {"keys\nnow", std::nullopt}, {"rotate put", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("filter \"") + c.filter + "\"");
    m.set_decided_filter(c.filter);
    m.decided_chip = c.chip;
    const DecidedList list = decided_list(m, index, now, east);
    std::vector<const api::DecidedAsk*> want, got = list.asks;
    std::vector<std::string> days;
    for (const auto& [day, of] : m.decided_days(east)) {
      want.insert(want.end(), of.begin(), of.end());
      days.push_back(decided_day(day, east.date(now)));
    }
    EXPECT_EQ(got, want);
    std::vector<std::string> got_days;
    for (const auto& d : list.days) got_days.push_back(d.day);
    EXPECT_EQ(got_days, days);
    EXPECT_EQ(list.chips, m.decided_chip_counts());
  }
  // The two declines of the 28th fold; the one of the 27th stands alone beside a retry.
  m.set_decided_filter("");
  m.decided_chip = std::nullopt;
  const DecidedList all = decided_list(m, index, now, east);
  ASSERT_EQ(all.days.size(), 4u);
  EXPECT_EQ(all.days[0].day, "Today");
  ASSERT_EQ(all.days[0].runs.size(), 1u);
  EXPECT_EQ(all.days[0].runs[0].size, 2u);
  EXPECT_EQ(all.days[1].day, "Yesterday");
  EXPECT_EQ(all.days[1].runs.size(), 2u);
  EXPECT_EQ(all.days[3].day, "Earlier");
}

TEST(DecidedRow, YouDecideLeavesTheAskerOut) {
  api::DecidedAsk a = decided("cab-12", 4, "answered", "\u2028first\nsecond", "ann", "2026-12-27T10:05:00Z");
  a.option = 1;
  a.option_label = "You decide";
  Model m = with_decided({a});
  DecidedRow row = m.decided_row(m.decided[0], utc);
  EXPECT_EQ(row.line, "first");
  EXPECT_EQ(row.outcome, "\u2713left to ann");
  EXPECT_EQ(row.meta, "10:05");
  EXPECT_EQ(row.short_name, "12");
}

TEST(DecidedDetail, LongOutcomes) {
  struct Case {
    const char* name;
    api::DecidedAsk ask;
    std::string outcome;
  };
  auto with = [](api::DecidedAsk a, auto change) {
    change(a);
    return a;
  };
  std::vector<Case> cases = {
      {"put aside with time", with(decided("b", 1, "put aside"), [](auto& a) { a.return_at = "2026-12-28T09:30:00Z"; }),
       "put aside, back 12-28 09:30"},
      {"declined secret", with(decided("b", 1, "declined"), [](auto& a) { a.secret = api::Secret{}; }), "you declined"},
      {"declined", with(decided("b", 1, "declined"), [](auto& a) { a.words = "no\x1b"; }), "you declined: no"},
      {"gave", with(decided("b", 1, "answered"), [](auto& a) { a.given = {"K"}; }), "you gave K"},
      {"ran failed", with(decided("b", 1, "answered"), [](auto& a) {
         a.ran = api::Ran{};
         a.ran->argv = {"x", "y"};
         a.ran->failed = true;
       }),
       "approved, failed: shuntr x y"},
      {"ran later", with(decided("b", 1, "answered"), [](auto& a) {
         a.ran = api::Ran{};
         a.ran->argv = {"x"};
         a.ran->result = "approved, to be carried out";
       }),
       "approved, being carried out: shuntr x"},
      {"picked", with(decided("b", 1, "answered"), [](auto& a) {
         a.option = 2;
         a.option_label = "Two";
       }),
       "you picked 2 \u00B7 Two"},
      {"answered", with(decided("b", 1, "answered"), [](auto& a) { a.words = "w"; }), "you answered: w"},
      {"other state", decided("b", 1, "odd"), "ann \u00B7 odd"},
  };
  for (const Case& c : cases) {
    Model m = with_decided({c.ask});
    auto d = m.decided_detail("b", 1, utc);
    ASSERT_TRUE(d.has_value()) << c.name;
    EXPECT_EQ(d->outcome, c.outcome) << c.name;
  }
}

}  // namespace
}  // namespace model

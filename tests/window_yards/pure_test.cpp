// The pure pieces of yard management: what a pasted pairing text holds, the device name, the
// switcher's marks, the yard homes, the yard page's order and the edge yards refused before
// sending.
#include <gtest/gtest.h>

#include "model/time.h"
#include "window/state/adding.h"
#include "window/state/pairing.h"
#include "window/state/place.h"
#include "window/yards/edge_yard.h"
#include "window/yards/marks.h"
#include "window/yards/said.h"

namespace window::test {
namespace {

TEST(Pasted, CodeAndYardOfTypedAndPastedTexts) {
  struct Case {
    std::string text, code;
    std::optional<std::string> yard;
  };
  const Case cases[] = {
      {"R3WN-8TBH", "R3WN-8TBH", std::nullopt},
      {"  R3WN-8TBH \n", "R3WN-8TBH", std::nullopt},
      {"https://edge.example#ann/north#R3WN-8TBH", "R3WN-8TBH", "ann/north"},
      {"https://edge.example# bo/airy #  K7 ", "K7", "bo/airy"},
      {"https://edge.example##K7", "K7", std::nullopt},
      {"a#b", "b", std::nullopt},
      {"a#b#c#d", "d", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(state::code_of(c.text), c.code) << c.text;
    EXPECT_EQ(state::yard_of(c.text), c.yard) << c.text;
  }
}

TEST(DeviceName, KeepsWhatAListingShowsAndCutsOnACharacter) {
  const std::string long_name = std::string(62, 'a') + "é";  // 64 bytes, é ends at byte 64
  struct Case {
    std::string machine, device;
  };
  const Case cases[] = {
      {"laptop", "laptop"},
      {"ann's laptop", "ann-s-laptop"},
      {"ws.example_1", "ws.example_1"},
      {"  --x--  ", "-x"},
      {"", "cabwright"},
      {"!!!", "cabwright"},
      {"café", "café"},
      {"  host  ", "-host"},
      {"caf\xc3\xa9 m\xc3\xa1quina", "caf\xc3\xa9-m\xc3\xa1quina"},
      // Controls, direction marks and format characters are no part of a shown name.
      {"a\x1b[31mb", "a-31mb"},
      {"a\xc2\x85" "b", "a-b"},                // NEL, a C1 control
      {"a\xe2\x80\xae" "b", "a-b"},            // right-to-left override
      {"a\xe2\x80\x8b" "b", "a-b"},            // zero-width space
      {"a\xff" "b", "a-b"},                    // no UTF-8
      {long_name, long_name},
      {std::string(63, 'a') + "é", std::string(63, 'a')},  // the é would end past 64
      {std::string(63, 'a') + " b", std::string(63, 'a')},  // no trailing '-'
  };
  for (const auto& c : cases) EXPECT_EQ(state::device_name(c.machine), c.device) << c.machine;
  EXPECT_LE(state::device_name(std::string(200, 'x')).size(), 64u);
}

TEST(PairingFailure, IsTheClientsSentenceFiltered) {
  const api::Error refused = api::refused("pairing_open", "The yard has a pairing open.\x1b[2J");
  EXPECT_EQ(state::pairing_failure(refused), "The yard has a pairing open.[2J");
  const api::Error down = api::Error::Down{api::IoError{api::IoError::Kind::Refused, "connection refused"}};
  EXPECT_EQ(state::pairing_failure(down), down.to_string());
}

TEST(Switcher, MarkColoursAreTheHashOfTheName) {
  // FNV-1a of "" is not used: an empty name takes the third colour.
  EXPECT_EQ(yards::mark_colour("", false), 0x8f3c19u);
  EXPECT_EQ(yards::mark_colour("", true), 0xd3602fu);
  // FNV-1a 64 of "a" is 0xaf63dc4c8601ec8c, 3 mod 3 = 0... checked by hand below.
  const std::uint64_t a = 0xaf63dc4c8601ec8cull;
  const std::uint32_t light[3] = {0xd3602f, 0xb54e22, 0x8f3c19};
  const std::uint32_t dark[3] = {0xeba17e, 0xe2794a, 0xd3602f};
  EXPECT_EQ(yards::mark_colour("a", false), light[a % 3]);
  EXPECT_EQ(yards::mark_colour("a", true), dark[a % 3]);
}

TEST(SwitchFor, YardHomesOfEntries) {
  using F = state::SwitchFor;
  struct Case {
    std::string socket, address;
    F want;
  };
  const Case cases[] = {
      {"", "", {F::UsualHome{}}},
      {"/tmp/y/yard.sock", "", {F::HomeFolder{"/tmp/y"}}},
      {"/tmp/y/other.sock", "", {F::NoHome{}}},
      {"yard.sock", "", {F::NoHome{}}},
      {"", "https://yard.example", {F::NotHere{}}},
  };
  for (const auto& c : cases) {
    settings::Yard y = settings::Yard::near("y", c.socket);
    y.address = c.address;
    EXPECT_EQ(F::of(y), c.want) << c.socket << " " << c.address;
  }
}

TEST(YardIdentity, EntriesCompareAsTheSameYard) {
  using I = state::YardIdentity;
  settings::Yard a = settings::Yard::far("a", "https://a.example", "a.token");
  settings::Yard b = a;
  b.web_view = "https://view.example";  // not part of the yard
  settings::Yard c = a;
  c.token_file = "c.token";
  EXPECT_EQ(I{I::Listed{a}}, I{I::Listed{b}});
  EXPECT_FALSE(I{I::Listed{a}} == I{I::Listed{c}});
  const I bare{I::FromEnv{"https://e", std::nullopt}};
  const I with_file{I::FromEnv{"https://e", "/t"}};
  EXPECT_EQ(bare, bare);
  EXPECT_FALSE(bare == with_file);
  EXPECT_EQ(I{I::None{}}, I{I::None{}});
  EXPECT_FALSE(I{I::None{}} == bare);
}

TEST(YardPage, NoticesComeBeforeLettersOfTheSameNumber) {
  auto notice = [](std::uint64_t seq) { return yards::Line{seq, true, 0, seq}; };
  auto letter = [](std::uint64_t seq) { return yards::Line{seq, false, 0, seq}; };
  const auto lines = yards::gathered({notice(7), notice(3)}, {letter(3), letter(1), letter(9)});
  std::vector<std::string> order;
  for (const auto& line : lines) order.push_back((line.notice ? "n" : "l") + std::to_string(line.index));
  EXPECT_EQ(order, (std::vector<std::string>{"l1", "n3", "l3", "n7", "l9"}));
}

// The yard page's lines, each made alone as the list shows it, read as the whole page worked
// out at once: heads and day breaks across notices, the delivery words of a run of the
// operator's own letters, a notice and a letter of one number, letters of several writers.
TEST(YardPage, EachLineMadeAloneReadsAsThePageWorkedOutWhole) {
  using model::Selected;
  auto letter = [](std::uint64_t seq, std::string from, std::string to, std::string at) {
    api::Letter l;
    l.seq = seq;
    l.from = std::move(from);
    l.to = std::move(to);
    l.at = std::move(at);
    l.text = "letter " + std::to_string(seq) + " about cw-1";
    return l;
  };
  auto notification = [](std::uint64_t seq, bool read) {
    api::Notification n;
    n.seq = seq;
    n.at = "2026-12-27T10:00:00Z";
    n.text = "notice " + std::to_string(seq);
    n.read = read;
    return n;
  };
  model::State s;
  s.who = "ann";
  s.operator_ = "ann";
  s.users = {api::User{"ann"}};
  s.notifications = {notification(11, false), notification(13, true), notification(20, false),
                     notification(16, false)};
  model::Model m = model::Model::of(std::move(s), {});
  // Two writers with no row of their own, their letters across midnight in the zone below.
  m.mail["zed"] = {letter(10, "zed", "ann", "2026-12-26T22:58:00Z"), letter(12, "zed", "ann", "2026-12-26T22:59:00Z"),
                   letter(14, "zed", "ann", "2026-12-26T23:01:00Z"), letter(20, "zed", "ann", "2026-12-27T09:00:00Z")};
  m.mail["yuri"] = {letter(15, "yuri", "ann", "2026-12-26T23:02:00Z"), letter(17, "yuri", "ann", "2026-12-26T23:03:00Z")};
  const model::FixedZone zone(std::chrono::hours{1});
  const model::Time now = *model::parse_time("2026-12-27T12:00:00Z");

  const yards::Lines page = yards::lines_of(m);
  const std::vector<model::Entry> whole = m.entries_of(Selected::Yard{}, now, zone);
  const std::vector<model::Notice> notices = m.notices();
  ASSERT_EQ(whole.size(), 6u) << "every letter of the two writers is on the page";
  ASSERT_EQ(page.letters.size(), whole.size());
  ASSERT_EQ(page.lines.size(), whole.size() + notices.size());
  EXPECT_EQ(page.unread, 3u);
  const model::KnownBeads known(m.known_beads());
  for (std::size_t i = 0; i < page.lines.size(); ++i) {
    const yards::Line& line = page.lines[i];
    if (i > 0) {
      const yards::Line& before = page.lines[i - 1];
      EXPECT_TRUE(before.seq < line.seq || (before.seq == line.seq && before.notice && !line.notice)) << "line " << i;
    }
    if (line.notice) {
      EXPECT_EQ(yards::notice_at(m, page, i), notices[line.index]) << "line " << i;
    } else {
      EXPECT_EQ(yards::entry_at(m, page, i, now, zone, known), whole[line.nth]) << "line " << i;
    }
  }

  // Kept from before a change, a line the model no longer holds is made into nothing.
  model::Model changed = m;
  changed.notifications.clear();
  changed.mail.clear();
  for (std::size_t i = 0; i < page.lines.size(); ++i) {
    EXPECT_FALSE(yards::notice_at(changed, page, i)) << "line " << i;
    EXPECT_FALSE(yards::entry_at(changed, page, i, now, zone, known)) << "line " << i;
  }
}

// A thread's items: its top line, then letter 3's day break, head and body, letter 5's body,
// letter 8's head and body.
TEST(Spot, FoundByWhatWasDrawnThereOrTheNextItemAfterIt) {
  using state::Mark;
  const std::vector<Mark> marks{{0, 0}, {3, 1}, {3, 2}, {3, 3}, {5, 3}, {8, 2}, {8, 3}};
  struct Case {
    const char* what;
    state::Spot spot;
    std::optional<std::pair<std::size_t, float>> at;
  };
  const Case cases[] = {
      {"the same item, as far into it", {{5, 3}, 12}, std::pair{std::size_t{4}, 12.0f}},
      {"the top line", {{0, 0}, 3}, std::pair{std::size_t{0}, 3.0f}},
      {"a letter gone: the next one's top", {{4, 3}, 9}, std::pair{std::size_t{4}, 0.0f}},
      {"a part gone: the letter's next part", {{8, 1}, 9}, std::pair{std::size_t{5}, 0.0f}},
      {"after everything: the end", {{9, 2}, 1}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(state::find_spot(marks, c.spot), c.at) << c.what;
  EXPECT_EQ(state::find_spot({}, {{0, 0}, 0}), std::nullopt);

  EXPECT_EQ(state::spot_at(marks, 3, 7), (state::Spot{{3, 3}, 7}));
  EXPECT_EQ(state::spot_at(marks, 2, -0.5f), (state::Spot{{3, 2}, 0})) << "a top just below the view's top";
  EXPECT_EQ(state::spot_at(marks, 7, 0), std::nullopt);
}

TEST(EdgeYard, OnlyWhatCanBeSentIsKept) {
  EXPECT_EQ(yards::edge_yard_refused(""), std::nullopt);
  EXPECT_EQ(yards::edge_yard_refused("ann/north"), std::nullopt);
  for (std::string bad : {"ann north", "nörth", "a\tb"}) {
    auto said = yards::edge_yard_refused(bad);
    ASSERT_TRUE(said) << bad;
    EXPECT_NE(said->find("cannot be named to an edge"), std::string::npos);
  }
}

}  // namespace
}  // namespace window::test

#include "model/words.h"

#include <gtest/gtest.h>

namespace model {
namespace {

using namespace std::chrono;

Time at(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return Time{(sys_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s}).time_since_epoch()};
}

TEST(Size, Words) {
  struct Case {
    std::uint64_t n;
    std::string_view out;
  };
  const Case cases[] = {{0, "0 bytes"},         {1023, "1023 bytes"},    {1024, "1 KiB"},
                        {1048575, "1023 KiB"},  {1048576, "1.0 MiB"},    {1572864, "1.5 MiB"},
                        {10 * 1048576 + 104858, "10.1 MiB"}};
  for (const auto& c : cases) EXPECT_EQ(size(c.n), c.out) << c.n;
}

TEST(OverCap, KindFromTheFirstBytes) {
  struct Case {
    std::string bytes;
    std::string_view kind;
  };
  const Case cases[] = {
      {std::string("\x89PNG\r\n\x1a\n<html>", 14), "image"},
      {"\xff\xd8\xff\xe0", "image"},
      {"<HTML\n", "file"},            // a line feed after the opener is no page
      {" \n\t<html>", "page"},
      {"<!doctype html>", "page"},
      {"<p class=x>", "page"},
      {"<b>", "page"},
      {"<br ", "page"},
      {"<!-- c -->", "page"},
      {"<pre>", "file"},
      {"<html", "file"},              // nothing after the opener
      {"hello", "file"},
      {"", "file"},
  };
  for (const auto& c : cases) EXPECT_EQ(kind_of_bytes(c.bytes), c.kind) << c.bytes;
}

TEST(OverCap, Lines) {
  EXPECT_EQ(over_cap_for("x", 10, 10), std::nullopt);
  EXPECT_EQ(over_cap_for("x", 2048, 1024),
            "the file is 2 KiB, and this yard takes one of 1 KiB at most (shuntr settings: "
            "blob_max_bytes)");
  EXPECT_EQ(over_cap_for("<div>", 1048576, 500),
            "the page is 1.0 MiB, and this yard takes one of 500 bytes at most (shuntr settings: "
            "blob_max_bytes)");
  EXPECT_EQ(over_cap_as("image", 5, 4),
            "the image is 5 bytes, and this yard takes one of 4 bytes at most (shuntr settings: "
            "blob_max_bytes)");
}

TEST(Words, TopicsShapesAndWeights) {
  EXPECT_EQ(display_topic(""), "Everything else");
  EXPECT_EQ(display_topic("topic:"), "topic:");
  EXPECT_EQ(display_topic("topic:billing"), "billing");
  EXPECT_EQ(display_topic("topic: x"), " x");
  EXPECT_EQ(display_topic("Billing"), "Billing");
  EXPECT_EQ(shape_of("ask 12 of 3a45"), "ask # of #a#");
  EXPECT_EQ(shape_of(""), "");
  EXPECT_EQ(weight_line("outside\r", "may \xe2\x80\xae" "change"), "WEIGHTY · outside: may change");
}

TEST(DesignDoc, FirstPathOfBodyThenNotes) {
  struct Case {
    std::string_view body;
    std::vector<std::string_view> notes;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"see docs/design/flow.md.", {}, "docs/design/flow.md on branch yard/cab-1"},
      {"(docs/design/a.md), then", {}, "docs/design/a.md on branch yard/cab-1"},
      {"at \"docs/design/q x.md\"", {}, "docs/design/q on branch yard/cab-1"},
      {"docs/design/a.md;:.", {}, "docs/design/a.md;: on branch yard/cab-1"},  // dots go last
      {"docs/design/x,.;", {}, "docs/design/x, on branch yard/cab-1"},
      // Only the first occurrence of a text counts; the notes come next.
      {"docs/design/ and docs/design/b.md", {"docs/design/n.md"},
       "docs/design/n.md on branch yard/cab-1"},
      {"nothing", {"no", "[docs/design/z.md]"}, "docs/design/z.md on branch yard/cab-1"},
      {"docs/design/\xe3\x80\x80" "x", {}, std::nullopt},  // ideographic space ends it
      {"", {}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(design_doc("cab-1", c.body, c.notes), c.want) << c.body;
}

TEST(Clock, LocalMonthDayAndTime) {
  FixedZone plus_one(hours{1});
  FixedZone utc(seconds{0});
  EXPECT_EQ(clock("2026-03-04T23:30:00Z", plus_one), "03-05 00:30");
  EXPECT_EQ(clock("2026-03-04T05:06:59.9Z", utc), "03-04 05:06");
  EXPECT_EQ(clock_time("2026-03-04T23:30:00-02:00", plus_one), "02:30");
  EXPECT_EQ(clock("not a time", utc), "");
  EXPECT_EQ(clock_time("", utc), "");
}

TEST(DayWords, TodayYesterdayAndNamedDays) {
  auto today = year{2026} / 12 / 27;
  EXPECT_EQ(day_words(today, today), "Today");
  EXPECT_EQ(day_words(year{2026} / 12 / 26, today), "Yesterday");
  EXPECT_EQ(day_words(year{2026} / 12 / 12, today), "Saturday 12 Dec");
  EXPECT_EQ(day_words(year{2026} / 1 / 2, today), "Friday 2 Jan");
  EXPECT_EQ(day_words(year{2026} / 12 / 31, year{2027} / 1 / 1), "Yesterday");
  EXPECT_EQ(day_words(year{2026} / 12 / 28, today), "Monday 28 Dec");
}

TEST(Waits, ShortAges) {
  auto now = at(2026, 12, 27, 12, 0, 0);
  struct Case {
    std::string_view since;
    std::string_view out;
  };
  const Case cases[] = {
      {"2026-12-27T12:00:01Z", "now"},   {"2026-12-27T11:59:01Z", "now"},
      {"2026-12-27T11:59:00Z", "1m"},    {"2026-12-27T11:00:01Z", "59m"},
      {"2026-12-27T11:00:00Z", "1h"},    {"2026-12-26T12:00:00Z", "1d"},
      {"2026-12-26T12:00:01Z", "23h"},   {"2026-12-17T12:00:00Z", "10d"},
      {"2026-12-27T11:58:59.999Z", "1m"},  // fractions are ignored
      {"soon", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(waits(c.since, now), c.out) << c.since;
}

TEST(PairingLeft, TimeLeft) {
  auto now = at(2026, 12, 27, 12, 0, 0);
  struct Case {
    std::string_view expires;
    std::string_view out;
  };
  const Case cases[] = {
      {"2026-12-27T12:00:00Z", "the code ran out"},
      {"2026-12-27T11:00:00Z", "the code ran out"},
      {"2026-12-27T12:00:01Z", "less than a minute left"},
      {"2026-12-27T12:00:59Z", "less than a minute left"},
      {"2026-12-27T12:01:00Z", "1 minute left"},
      {"2026-12-27T12:01:59Z", "1 minute left"},
      {"2026-12-27T12:02:00Z", "2 minutes left"},
      {"2026-12-27T12:10:30Z", "10 minutes left"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pairing_left(c.expires, now), c.out) << c.expires;
}

Failure failure(Failure::Case kind, std::string sentence = "why") {
  Failure f;
  f.kind = kind;
  f.sentence = std::move(sentence);
  return f;
}

Failure slow(bool retrying, bool sent) {
  Failure f = failure(Failure::Case::Slow, "slow words");
  f.retrying = retrying;
  f.sent = sent;
  return f;
}

Failure refused(std::string code, std::string message) {
  Failure f = failure(Failure::Case::Refused, message);
  f.code = std::move(code);
  f.message = std::move(message);
  return f;
}

TEST(FailedActs, ThreeWaysOfWording) {
  struct Case {
    Failure f;
    std::string_view approved, filed, given;
  };
  const Case cases[] = {
      {failure(Failure::Case::Down), "the yard did not answer; read the card again",
       "the yard did not answer; read the queue again",
       "the yard did not answer. The value may be written. Give it again."},
      {failure(Failure::Case::Unreadable), "the yard did not answer; read the card again",
       "the yard did not answer; read the queue again",
       "the yard did not answer. The value may be written. Give it again."},
      {slow(false, true), "the yard did not answer; read the card again",
       "the yard did not answer; read the queue again",
       "the yard did not answer. The value may be written. Give it again."},
      {refused("no_answer", "the edge had no answer"), "the yard did not answer; read the card again",
       "the yard did not answer; read the queue again",
       "the yard did not answer. The value may be written. Give it again."},
      {slow(false, false), "the yard did not answer; nothing was approved. Approve it again.",
       "the yard did not answer; nothing was filed. File it again.",
       "the yard did not answer. The value was not written. Give it again."},
      {slow(true, true), "not approved: slow words", "not filed: slow words",
       "not given: slow words"},
      {refused("error", "no"), "not approved: no", "not filed: no", "not given: no"},
      {failure(Failure::Case::NotLetIn, "this device is no longer let in"),
       "not approved: this device is no longer let in", "not filed: this device is no longer let in",
       "not given: this device is no longer let in"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(not_approved(c.f), c.approved) << c.f.sentence;
    EXPECT_EQ(not_filed(c.f), c.filed) << c.f.sentence;
    EXPECT_EQ(not_given(c.f, "cab-1", 2), c.given) << c.f.sentence;
  }
}

TEST(FailedActs, AYardThatTakesNoSecretGetsTheTerminalCommand) {
  auto f = refused("error", "no such method: GiveSecret");
  EXPECT_EQ(not_given(f, "cab-1", 2),
            "this yard takes no secret from cabwright. Answer in a terminal on the yard's machine: "
            "shuntr bead answer cab-1 2 --secret");
  // A yard-supplied name is quoted, so it cannot change the command.
  EXPECT_EQ(not_given(f, "x; rm -rf ~", 2),
            "this yard takes no secret from cabwright. Answer in a terminal on the yard's machine: "
            "shuntr bead answer 'x; rm -rf ~' 2 --secret");
}

}  // namespace
}  // namespace model

#include "model/time.h"

#include <gtest/gtest.h>

namespace model {
namespace {

using namespace std::chrono;

Time at(int y, unsigned mo, unsigned d, int h, int mi, int s, std::int64_t ns = 0) {
  return Time{(sys_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s}).time_since_epoch() +
              nanoseconds{ns}};
}

TEST(ParseTime, ReadsTheFormsTheYardWrites) {
  struct Case {
    std::string_view text;
    Time want;
  };
  const Case cases[] = {
      {"2026-12-27T15:04:05Z", at(2026, 12, 27, 15, 4, 5)},
      {"2026-12-27t15:04:05z", at(2026, 12, 27, 15, 4, 5)},
      {"2026-12-27 15:04:05Z", at(2026, 12, 27, 15, 4, 5)},
      {"2026-12-27T15:04:05.5Z", at(2026, 12, 27, 15, 4, 5, 500000000)},
      {"2026-12-27T15:04:05.123456789Z", at(2026, 12, 27, 15, 4, 5, 123456789)},
      {"2026-12-27T15:04:05.1234567891Z", at(2026, 12, 27, 15, 4, 5, 123456789)},
      {"2026-12-27T16:04:05+01:00", at(2026, 12, 27, 15, 4, 5)},
      {"2026-12-27T10:34:05-04:30", at(2026, 12, 27, 15, 4, 5)},
      {"2024-02-29T00:00:00Z", at(2024, 2, 29, 0, 0, 0)},
      {"2016-12-31T23:59:60Z", at(2016, 12, 31, 23, 59, 59, 999999999)},
  };
  for (const auto& c : cases) {
    auto t = parse_time(c.text);
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(*t, c.want) << c.text;
  }
}

TEST(ParseTime, RefusesWhatIsNoTime) {
  for (std::string_view bad :
       {"", "2026-12-27", "2026-12-27T15:04:05", "2026-12-27T15:04Z", "2026-13-01T00:00:00Z",
        "2025-02-29T00:00:00Z", "2026-12-27T24:00:00Z", "2026-12-27T15:60:00Z",
        "2026-12-27T15:04:05.Z", "2026-12-27T15:04:05+0100", "2026-12-27T15:04:05Z ",
        "2026-12-27X15:04:05Z", "yesterday", "2026-12-27T15:04:05+24:00"}) {
    EXPECT_FALSE(parse_time(bad)) << bad;
  }
}

TEST(Zone, FixedOffsetGivesLocalDate) {
  FixedZone east(hours{2});
  FixedZone west(hours{-5});
  auto t = at(2026, 12, 27, 23, 30, 0);
  EXPECT_EQ(east.date(t), year{2026} / 12 / 28);
  EXPECT_EQ(west.date(t), year{2026} / 12 / 27);
  EXPECT_EQ(west.date(at(2026, 12, 27, 3, 0, 0)), year{2026} / 12 / 26);
}

}  // namespace
}  // namespace model

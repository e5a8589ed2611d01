// Times as the yard writes them (RFC 3339 text) and the time zone they are shown in.
// The clock and the zone are always arguments, so the model never reads either itself.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace model {

// A UTC time to the nanosecond.
using Time = std::chrono::sys_time<std::chrono::nanoseconds>;

// Reads "YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)" ('t' or a space in place of 'T',
// 'z' in place of 'Z'); fractions beyond nanoseconds are cut. None when the text is not such
// a time or names no real date.
std::optional<Time> parse_time(std::string_view text);

// A time zone: the offset from UTC at a given moment.
class Zone {
 public:
  virtual ~Zone() = default;
  virtual std::chrono::seconds offset(Time at) const = 0;
  // The local wall-clock time of a moment, as a time point on the local time line.
  std::chrono::local_time<std::chrono::nanoseconds> local(Time at) const {
    return std::chrono::local_time<std::chrono::nanoseconds>(at.time_since_epoch() +
                                                             offset(at));
  }
  // The local date of a moment.
  std::chrono::year_month_day date(Time at) const;
};

// A zone with one fixed offset, as tests and the UTC forms use.
class FixedZone final : public Zone {
 public:
  explicit FixedZone(std::chrono::seconds offset) : offset_(offset) {}
  std::chrono::seconds offset(Time) const override { return offset_; }

 private:
  std::chrono::seconds offset_;
};

// The system's local zone (the TZ environment and the zone database, through the C
// library).
class SystemZone final : public Zone {
 public:
  std::chrono::seconds offset(Time at) const override;
};

// The one system zone of the process.
const Zone& system_zone();

}  // namespace model

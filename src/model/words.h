// The short lines the window shows that are made from one record, one error or one text:
// sizes, times, topics, refusals and the commands the operator is told to run. All are pure.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/failure.h"
#include "model/time.h"

namespace model {

// "{} bytes", "{} KiB" or "{:.1} MiB".
std::string size(std::uint64_t bytes);

// None when the size is at most the limit, else the refusal naming the kind word.
std::optional<std::string> over_cap_as(std::string_view kind, std::uint64_t size,
                                       std::uint64_t limit);
// The same, with the kind ("image", "page" or "file") found from the file's first bytes.
std::optional<std::string> over_cap_for(std::string_view first_bytes, std::uint64_t size,
                                        std::uint64_t limit);
// "image", "page" or "file", from a file's first bytes.
std::string_view kind_of_bytes(std::string_view first_bytes);

// The warning line of a weighty call: "WEIGHTY · {}: {}".
std::string weight_line(std::string_view kind, std::string_view explanation);

// An ask's topic as a heading.
std::string display_topic(std::string_view topic);

// The text with every run of ASCII digits made one "#".
std::string shape_of(std::string_view text);

// The design document line of a bead: the first "docs/design/" path of the body, then of
// each note's text, as "{} on branch yard/{}"; none when no text names one.
std::optional<std::string> design_doc(std::string_view id, std::string_view body,
                                      const std::vector<std::string_view>& notes);

// "%m-%d %H:%M" and "%H:%M" of an RFC 3339 time in the zone; empty when it does not parse.
std::string clock(std::string_view time, const Zone& zone);
std::string clock_time(std::string_view time, const Zone& zone);

// The day heading of a conversation: "Today", "Yesterday" or "Friday 12 Dec".
std::string day_words(std::chrono::year_month_day date, std::chrono::year_month_day today);

// A short age: "now", "{}m", "{}h", "{}d"; empty when the time does not parse.
std::string waits(std::string_view since, Time now);

// The time left of an open phone pairing; empty when the expiry does not parse.
std::string pairing_left(std::string_view expires, Time now);

// Failed acting calls.
std::string not_approved(const Failure& e);
std::string not_filed(const Failure& e);
std::string not_given(const Failure& e, std::string_view bead, std::uint64_t ask);
inline std::string not_approved(const api::Error& e) { return not_approved(failure_of(e)); }
inline std::string not_filed(const api::Error& e) { return not_filed(failure_of(e)); }
inline std::string not_given(const api::Error& e, std::string_view bead, std::uint64_t ask) {
  return not_given(failure_of(e), bead, ask);
}

}  // namespace model

// The small texts and marks of the window's screens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace window::words {

// A yard's word as one part of an element id: unchanged when it holds no blank and no
// quote, else quoted ("count x" becomes "\"count x\""), so that the parts of an id read
// back one way only.
std::string id_part(std::string_view word);

// The empty text for 0 (when one is given), "1 {singular}", else "{n} {plural}".
std::string plural(std::uint64_t count, std::string_view empty, std::string_view singular, std::string_view many);

}  // namespace window::words

// The quoted form of a text inside a message to the operator: between double quotes, with
// anything that would not show plainly (controls, invisible and combining characters)
// written as an escape.
#pragma once

#include <string>
#include <string_view>

namespace api {

// '"' and '\' get a backslash; NUL, tab, CR and LF become \0 \t \r \n; any other
// non-printable or combining character becomes \u{hex}; a byte that is not UTF-8 becomes
// \x{hex}.
std::string quoted(std::string_view text);

}  // namespace api

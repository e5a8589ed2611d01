// The word lists the request rules compare with, all lower case.
#pragma once

#include <span>
#include <string_view>

namespace voice::lists {

std::span<const std::string_view> fillers();
// Tried in this order; the longest that matches wins.
std::span<const std::string_view> social();
// Dropped from the front before the test for a wish to hear the answer again.
std::span<const std::string_view> leading();
std::span<const std::string_view> trailing();
std::span<const std::string_view> again();

bool holds(std::span<const std::string_view> list, std::string_view word);

}  // namespace voice::lists

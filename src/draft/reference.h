// The reference line that turns to an ask's asker with the ask already named, and the
// reasons of the files a card or draft holds that the yard would not take.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "draft/drafts.h"

namespace draft {

// "re {bead} \"{first line}\"": the question's first line, without a carriage return before
// its line feed, cut to its first 63 characters and "..." when longer.
std::string ask_reference(std::string_view bead, std::string_view question);
// The words with the reference, a line feed and an empty line before them, unless their first
// line already is the reference; and the caret just after the reference line.
std::pair<std::string, std::size_t> prepend_reference(std::string words, std::string_view reference);
// The distinct reasons of the marked files, in first-seen order.
std::vector<std::string> reasons(const std::vector<Attachment>& files);

}  // namespace draft

// One line of the yard page, a notice or a letter, and their order.
#pragma once

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

#include "model/entries.h"
#include "model/notices.h"

namespace window::yards {

using Said = std::variant<model::Notice, model::Entry>;

// The notices, then the letters, stably sorted by their numbers: a notice comes before a
// letter of the same number.
std::vector<std::pair<std::uint64_t, Said>> gathered(std::vector<model::Notice> notices,
                                                     std::vector<model::Entry> entries);

}  // namespace window::yards

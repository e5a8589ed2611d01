// The runs of a drawn text from overlapping marks (the selection, marked text, links):
// each stretch between two mark edges gets what every mark over it gives.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "kit/text.h"

namespace input {

struct Mark {
  std::size_t begin = 0, end = 0;
  std::optional<kit::Color> color, background;
  bool underline = false;
};

// No runs when no mark covers anything (the text draws plain).
std::vector<kit::TextRun> runs_of(std::size_t size, const std::vector<Mark>& marks);

}  // namespace input

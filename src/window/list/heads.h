// The headings of the lists: a group's and a section's with its count.
#pragma once

#include <string>

#include "kit/element.h"
#include "theme/palette.h"

namespace window::ask {

kit::Node group_head(std::string title);
kit::Node section_head(std::string title, std::string count, const theme::Palette& p);

}  // namespace window::ask

// SEAM: the asks' own; the text in a Markdown code fence of backticks one longer than its
// longest run of them, at least three. It stands here until the asks land.
#pragma once

#include <string>

namespace window::ask {

std::string fenced(const std::string& text);

}  // namespace window::ask

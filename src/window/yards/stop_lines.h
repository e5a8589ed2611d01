// The lines of the "Stop the yard?" question, from the first stop's answer.
#pragma once

#include <string>
#include <vector>

#include "setup/answers.h"

namespace window::yards {

// "Stop the yard?", the busy agents (when any) under their heading, the line about the idle
// ones, and what stopping loses.
std::vector<std::string> stop_lines(const setup::Down& down);

}  // namespace window::yards

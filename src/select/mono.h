// The monospace family the timetables and code blocks draw in.
#pragma once

#include <optional>
#include <string>

namespace sel {

// The first installed of a fixed list (the usual macOS and Linux families), looked up once
// per process; none when none is installed (the drawing then asks for "monospace").
const std::optional<std::string>& mono();

}  // namespace sel

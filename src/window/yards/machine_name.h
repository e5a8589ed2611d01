// This machine's name, for the device name a pairing the edge opens is listed under.
#pragma once

#include <optional>
#include <string>

namespace window::yards {

// The host name (gethostname(2)), decoded as UTF-8 with replacement and trimmed; none when
// the system gives none or only white space.
std::optional<std::string> machine_name();

}  // namespace window::yards

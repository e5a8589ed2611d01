// The edge yard a request names in "X-Edge-Yard": refused before anything is sent when it
// could not be sent as written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace window::yards {

// None for an empty edge yard (the account's own) or one written as the ready page shows it;
// else the form's sentence.
std::optional<std::string> edge_yard_refused(std::string_view edge_yard);

}  // namespace window::yards

// What the deciding roads share: keeping typed secrets out of failure lines and out of
// memory once they are done with, and the ask a selection shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "api/client.h"

namespace window::decide {

// Whether a failure line shows one of the typed values: verbatim, as JSON writes it, or by
// the first 8 bytes of a longer value. An empty value counts as shown.
bool shows_value(std::string_view line, const api::Values& values);
bool shows_value(std::string_view line, const std::vector<std::string>& values);

// Overwrites and empties.
void wipe(std::string& s);
void wipe(std::vector<std::string>& v);
void wipe(api::Values& v);

// A reason for the owner's prompt: made plain and at most 200 characters.
std::string prompt_reason(std::string_view reason);

}  // namespace window::decide

// What the operator pastes into the code line, and the name this device pairs under.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "api/error.h"

namespace window::state {

// The code of a typed code or of a pasted "origin#yard#code": with three parts the third,
// else what follows the last '#', else the whole text; trimmed.
std::string code_of(std::string_view text);
// The yard part of a pasted "origin#yard#code": the second of exactly three parts, trimmed;
// none otherwise or when empty.
std::optional<std::string> yard_of(std::string_view text);
// The device name for a machine name (empty when none): letters, digits, '.', '_' and other
// printable characters kept, every other run one '-', at most 64 bytes, no trailing '-';
// "cabwright" when nothing is left. Controls, format and direction marks count as other:
// the name lands in the yard operator's device listing.
std::string device_name(std::string_view machine);
// The sentence of a refused or failed pairing: the client words each refusal, and a peer's
// words in it are filtered for drawing.
std::string pairing_failure(const api::Error& error);

}  // namespace window::state

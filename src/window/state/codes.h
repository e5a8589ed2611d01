// Reading what the operator types or pastes into the pairing forms, and naming this device.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "api/error.h"

namespace window::state {

// The pairing code in a typed or pasted text: with three '#'-separated parts the third,
// otherwise what follows the last '#' (the whole text without one), trimmed.
std::string code_of(std::string_view text);
// The yard named in a pasted "address#yard#code": the second of exactly three parts,
// trimmed; none otherwise or when empty.
std::optional<std::string> yard_of(std::string_view text);
// This device's name at a yard, from the machine's name: letters, digits, '.', '_' and
// non-ASCII characters kept, other runs made one '-', at most 64 bytes (cut between
// characters), no trailing '-'; "cabwright" when nothing is left.
std::string device_name(std::string_view machine);
// The sentence of a failed pairing: the error's own.
std::string pairing_failure(const api::Error& error);

}  // namespace window::state

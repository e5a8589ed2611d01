#pragma once

#include <string_view>

#include "json/json.h"

namespace old_json {
// The former reader, with json::parse's meaning.
util::Result<json::Value, json::Error> parse(std::string_view text, const json::Options& options = {});
}  // namespace old_json

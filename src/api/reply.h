// The envelope of a call's answer and the yard's refusal inside it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"
#include "util/result.h"

namespace api {

struct Refusal {
  std::string code;
  std::string message;
  bool operator==(const Refusal&) const = default;
};

struct Reply {
  std::optional<json::Value> result;  // none when absent or null
  bool more = false;
  std::optional<Refusal> error;       // none when absent or null
  bool operator==(const Reply&) const = default;
};

// Reads an answer body as an envelope, keyed or positional, a repeated key refused; the
// error is the reader's words with the place in the text.
util::Result<Reply> read_reply(std::string_view text);

}  // namespace api

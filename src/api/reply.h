// The envelope of a call's answer and the yard's refusal inside it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "api/read.h"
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

template <>
struct Shape<Refusal> {
  static constexpr std::string_view name = "Refusal";
  static constexpr auto fields = std::tuple{field("code", &Refusal::code), field("message", &Refusal::message)};
};

template <>
struct Shape<Reply> {
  static constexpr std::string_view name = "Reply";
  static constexpr auto fields =
      std::tuple{field("result", &Reply::result), field("more", &Reply::more), field("error", &Reply::error)};
};

// Reads an answer body as an envelope, keyed or positional, a repeated key refused; the
// error is the reader's words with the place in the text.
inline util::Result<Reply> read_reply(std::string_view text) { return read_text<Reply>(text); }

}  // namespace api

// The envelope of a call's answer and the yard's refusal inside it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "api/read.h"
#include "json/document.h"
#include "json/json.h"
#include "util/result.h"

namespace api {

struct Refusal {
  std::string code;
  std::string message;
  bool operator==(const Refusal&) const = default;
};

// A call's answer: the envelope's fields, the result left as a node of the document the body
// was read into, for the caller to read its records from without another tree between. Made by
// read_reply, which keeps the document with it.
struct Reply {
  std::optional<json::Node> result;  // none when absent or null
  bool more = false;
  std::optional<Refusal> error;      // none when absent or null
  // What result is a node of; shared, so that a reply stays cheap to copy.
  std::shared_ptr<const json::Document> document;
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

// Reads an answer body as an envelope, keyed or positional, a repeated field of the envelope
// refused; the error is the reader's words with the place in the text. The body is read once
// (and raw as well only when it repeats a key, to judge the envelope on every writing); a
// repeated key inside the result is folded into its last value at its first place.
util::Result<Reply> read_reply(std::string_view text);

}  // namespace api

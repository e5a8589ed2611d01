#include "api/read.h"

#include <string_view>

#include "api/read_tree.h"
#include "json/document.h"

namespace api::detail {

Fail missing(std::string_view key, std::uint32_t at) {
  return Fail{"missing field `" + std::string(key) + "`", at};
}

Fail duplicate(std::string_view key, std::uint32_t at) {
  return Fail{"duplicate field `" + std::string(key) + "`", at};
}

Fail too_short(std::size_t place, std::string_view name, std::size_t fields, std::uint32_t at) {
  return Fail{"invalid length " + std::to_string(place) + ", expected struct " + std::string(name) +
                  " with " + std::to_string(fields) + " elements",
              at};
}

Fail too_long(std::size_t length, std::uint32_t at) {
  return Fail{"invalid length " + std::to_string(length) + ", expected fewer elements in array", at};
}

Fail trailing(std::uint32_t at) { return Fail{"trailing characters", at}; }

namespace {

// A json::Value field declared as an object: null reads as the empty one where allowed; an
// error when it is anything else. Nothing when the value is to be read as it is.
template <class V>
std::optional<Step> as_object(json::Value& out, const V& v, unsigned flags) {
  if (!(flags & object)) return std::nullopt;
  if (v.is_null() && (flags & null_empty)) {
    out = json::Value(json::Object{});
    return Step{};
  }
  if (!v.is_object()) return Step{wrong_type(v, "a map")};
  return std::nullopt;
}

}  // namespace

Step read_value(json::Value& out, const json::Value& v, Ctx&, unsigned flags) {
  // A tree is only ever read whole, never as text: its keys are as they stand.
  if (std::optional<Step> s = as_object(out, v, flags)) return *s;
  out = v;
  return std::nullopt;
}

Step read_value(json::Value& out, const json::Node& v, Ctx& c, unsigned flags) {
  if (std::optional<Step> s = as_object(out, v, flags)) return *s;
  // Straight from text the document is raw: its repeated keys fold as the tree road's have.
  out = v.to_value(c.text);
  return std::nullopt;
}

Step read_value(json::Node& out, const json::Node& v, Ctx&, unsigned) {
  out = v;
  return std::nullopt;
}

#define CAB_READ_FOR(V)                                                   \
  template std::string found(const V&);                                  \
  template std::uint32_t stop_at(const V&);                               \
  template std::uint32_t stop_at_end(const V&);                           \
  template Fail wrong_type(const V&, std::string_view);                   \
  template Fail wrong_value(const V&, std::string_view);                  \
  template Step read_value(std::string&, const V&, Ctx&, unsigned);       \
  template Step read_value(std::uint64_t&, const V&, Ctx&, unsigned);     \
  template Step read_value(bool&, const V&, Ctx&, unsigned);
CAB_READ_FOR(json::Value)
CAB_READ_FOR(json::Node)
#undef CAB_READ_FOR

util::Result<json::Document> read_raw(std::string_view text) {
  json::Options options;
  options.keep_duplicates = true;
  return json::read(text, options).transform_error([](const json::Error& e) { return e.text(); });
}
std::string placed(std::string_view text, const Fail& f) {
  const auto [line, column] = json::position(text, f.at);
  return f.message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

}  // namespace api::detail

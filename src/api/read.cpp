#include "api/read.h"

#include <string_view>

#include "api/quoted.h"
#include "json/document.h"

namespace api::detail {
namespace {

std::string decimal_of(std::int64_t n) {
  // Negative integers only; written without relying on the sign of the minimum value.
  const std::uint64_t magnitude = static_cast<std::uint64_t>(-(n + 1)) + 1;
  return "-" + std::to_string(magnitude);
}

}  // namespace

template <class V>
std::string found(const V& v) {
  switch (v.kind()) {
    case json::Kind::Null: return "null";
    case json::Kind::Bool: return v.as_bool() ? "boolean `true`" : "boolean `false`";
    case json::Kind::Unsigned: return "integer `" + std::to_string(v.as_unsigned()) + "`";
    case json::Kind::Negative: return "integer `" + decimal_of(v.as_negative()) + "`";
    case json::Kind::Float: return "floating point `" + json::shortest(v.as_double()) + "`";
    case json::Kind::String: return "string " + api::quoted(v.as_string());
    case json::Kind::Array: return "sequence";
    case json::Kind::Object: return "map";
  }
  return "null";
}

template <class V>
std::uint32_t stop_at(const V& v) {
  // A streaming reader refuses a container at its opening bracket, a scalar once it has
  // read the whole of it.
  if (v.is_array() || v.is_object()) return v.begin();
  return stop_at_end(v);
}

template <class V>
std::uint32_t stop_at_end(const V& v) {
  return v.end() > v.begin() ? v.end() - 1 : v.begin();
}

template <class V>
Fail wrong_type(const V& v, std::string_view wanted) {
  return Fail{"invalid type: " + found(v) + ", expected " + std::string(wanted), stop_at(v)};
}

template <class V>
Fail wrong_value(const V& v, std::string_view wanted) {
  return Fail{"invalid value: " + found(v) + ", expected " + std::string(wanted), stop_at(v)};
}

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

template <class V>
Step read_value(std::string& out, const V& v, Ctx&, unsigned) {
  if (!v.is_string()) return wrong_type(v, "a string");
  out = v.as_string();
  return std::nullopt;
}

template <class V>
Step read_value(std::uint64_t& out, const V& v, Ctx&, unsigned flags) {
  const std::string_view word = (flags & usize) ? "usize" : "u64";
  if (v.kind() == json::Kind::Unsigned) {
    out = v.as_unsigned();
    return std::nullopt;
  }
  if (v.kind() == json::Kind::Negative) return wrong_value(v, word);
  return wrong_type(v, word);
}

template <class V>
Step read_value(bool& out, const V& v, Ctx&, unsigned) {
  if (!v.is_bool()) return wrong_type(v, "a boolean");
  out = v.as_bool();
  return std::nullopt;
}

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

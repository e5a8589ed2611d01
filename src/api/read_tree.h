// The engine's words for what it found and its readers of single values, for any kind of
// tree: read.cpp instantiates them for json::Value and json::Node, and a reader of another
// tree (a benchmark's) includes them for its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "api/quoted.h"
#include "api/read.h"
#include "json/json.h"

namespace api::detail {

inline std::string decimal_of(std::int64_t n) {
  // Negative integers only; written without relying on the sign of the minimum value.
  const std::uint64_t magnitude = static_cast<std::uint64_t>(-(n + 1)) + 1;
  return "-" + std::to_string(magnitude);
}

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

}  // namespace api::detail

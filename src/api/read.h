// Reading the yard's records from JSON.
//
// A record is declared once, as its ordered fields (api::Shape<R>), and read by one engine in
// both of its forms: keyed (an object of its fields) and positional (an array of its field
// values in declaration order), at every depth. The error texts are fixed words that the
// yard's tools and the operator's reports share, so they are produced here and nowhere else.
//
// Two roads in:
//   read<T>(node)       from a node of a document read from text, as a call's answer carries
//                       it (a repeated key has already been folded into its last value), or
//                       from a value tree built in code;
//   read_text<T>(text)  straight from one JSON text (the event line, transport records): a
//                       repeated field is refused, surplus positional elements are
//                       "trailing characters", and every error names the line and column
//                       where reading stopped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/document.h"
#include "json/json.h"
#include "util/result.h"

namespace api {

// What a field declaration may add to the kind its member type gives.
enum FieldFlag : unsigned {
  plain = 0,
  required = 1u << 0,    // absence is an error (only ever the first field)
  null_empty = 1u << 1,  // read through or_default: null gives the empty list, map or object
  usize = 1u << 2,       // a machine count: its errors name "usize" instead of "u64"
  object = 1u << 3,      // a json::Value member that must be an object (a map of JSON values)
};

template <class R, class M>
struct Field {
  std::string_view key;
  M R::*member;
  unsigned flags;
};

template <class R, class M>
constexpr Field<R, M> field(std::string_view key, M R::*member, unsigned flags = plain) {
  return Field<R, M>{key, member, flags};
}

// Specialised for every record: `static constexpr std::string_view name` (the type name in
// messages) and `static constexpr auto fields = std::tuple{field(...), ...}` in declaration order.
template <class R>
struct Shape;

namespace detail {

template <class T, class = void>
struct is_record : std::false_type {};
template <class T>
struct is_record<T, std::void_t<decltype(Shape<T>::fields)>> : std::true_type {};

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_map : std::false_type {};
template <class T>
struct is_map<std::map<std::string, T>> : std::true_type {};

// A failed read: the message and the byte offset of the text where a streaming reader
// would have stopped (meaningful only on the text road).
struct Fail {
  std::string message;
  std::uint32_t at = 0;
};
using Step = std::optional<Fail>;

struct Ctx {
  bool text = false;  // reading straight from text: duplicates refused, surplus is trailing
};

// The engine reads either kind of tree: json::Value, or json::Node (a view into a document).
// The functions declared here as templates are instantiated for those two in read.cpp.

// How a found value is worded: "null", "boolean `true`", "integer `7`", "string \"x\"", ...
template <class V>
std::string found(const V& v);
// Where reading stops at a value that is refused as a whole.
template <class V>
std::uint32_t stop_at(const V& v);
// The last byte of a value (the closing bracket or brace of a container).
template <class V>
std::uint32_t stop_at_end(const V& v);
template <class V>
Fail wrong_type(const V& v, std::string_view wanted);
template <class V>
Fail wrong_value(const V& v, std::string_view wanted);
Fail missing(std::string_view key, std::uint32_t at);
Fail duplicate(std::string_view key, std::uint32_t at);
Fail too_short(std::size_t place, std::string_view name, std::size_t fields, std::uint32_t at);
Fail too_long(std::size_t length, std::uint32_t at);
Fail trailing(std::uint32_t at);

template <class V>
Step read_value(std::string& out, const V& v, Ctx& c, unsigned flags);
template <class V>
Step read_value(std::uint64_t& out, const V& v, Ctx& c, unsigned flags);
template <class V>
Step read_value(bool& out, const V& v, Ctx& c, unsigned flags);
Step read_value(json::Value& out, const json::Value& v, Ctx& c, unsigned flags);
Step read_value(json::Value& out, const json::Node& v, Ctx& c, unsigned flags);
// A value kept as the document's node, to be read later (a call's result in its envelope).
Step read_value(json::Node& out, const json::Node& v, Ctx& c, unsigned flags);

template <class T, class V>
Step read_value(std::optional<T>& out, const V& v, Ctx& c, unsigned flags);
template <class T, class V>
Step read_value(std::vector<T>& out, const V& v, Ctx& c, unsigned flags);
template <class T, class V>
Step read_value(std::map<std::string, T>& out, const V& v, Ctx& c, unsigned flags);
template <class R, class V, std::enable_if_t<is_record<R>::value, int> = 0>
Step read_value(R& out, const V& v, Ctx& c, unsigned flags);

template <class T, class V>
Step read_value(std::optional<T>& out, const V& v, Ctx& c, unsigned flags) {
  if (v.is_null()) {
    out.reset();
    return std::nullopt;
  }
  T inner{};
  if (Step s = read_value(inner, v, c, flags & usize)) return s;
  out = std::move(inner);
  return std::nullopt;
}

template <class T, class V>
Step read_value(std::vector<T>& out, const V& v, Ctx& c, unsigned flags) {
  out.clear();
  if (v.is_null() && (flags & null_empty)) return std::nullopt;
  if (!v.is_array()) return wrong_type(v, "a sequence");
  const auto& items = v.as_array();
  out.reserve(items.size());
  for (const auto& item : items) {
    T element{};
    if (Step s = read_value(element, item, c, flags & usize)) return s;
    out.push_back(std::move(element));
  }
  return std::nullopt;
}

template <class T, class V>
Step read_value(std::map<std::string, T>& out, const V& v, Ctx& c, unsigned flags) {
  out.clear();
  if (v.is_null() && (flags & null_empty)) return std::nullopt;
  if (!v.is_object()) return wrong_type(v, "a map");
  for (const auto& m : v.as_object()) {
    T element{};
    if (Step s = read_value(element, m.value, c, flags & usize)) return s;
    out.insert_or_assign(std::string(m.key), std::move(element));  // a repeated key keeps its last value
  }
  return std::nullopt;
}

template <class R>
std::string struct_word() {
  return "struct " + std::string(Shape<R>::name);
}

template <class R, class M, class Fields, std::size_t... I>
Step read_member(R& out, const M& m, std::array<bool, sizeof...(I)>& seen, Ctx& c,
                 const Fields& fields, std::index_sequence<I...>) {
  Step result;
  bool matched = false;
  auto one = [&](auto& f, std::size_t i) {
    if (matched || f.key != m.key) return;
    matched = true;
    if (seen[i]) {
      result = duplicate(m.key, m.key_end > 0 ? m.key_end - 1 : 0);
      return;
    }
    seen[i] = true;
    result = read_value(out.*(f.member), m.value, c, f.flags);
  };
  (one(std::get<I>(fields), I), ...);
  return result;
}

template <class R, class V, class Fields, std::size_t... I>
Step read_element(R& out, std::size_t place, const V& v, Ctx& c, const Fields& fields,
                  std::index_sequence<I...>) {
  Step result;
  auto one = [&](auto& f, std::size_t i) {
    if (i == place) result = read_value(out.*(f.member), v, c, f.flags);
  };
  (one(std::get<I>(fields), I), ...);
  return result;
}

template <class Fields, std::size_t... I>
constexpr std::array<std::string_view, sizeof...(I)> keys_of(const Fields& fields,
                                                             std::index_sequence<I...>) {
  return {std::get<I>(fields).key...};
}
template <class Fields, std::size_t... I>
constexpr std::array<unsigned, sizeof...(I)> flags_of(const Fields& fields,
                                                      std::index_sequence<I...>) {
  return {std::get<I>(fields).flags...};
}

template <class R, class V, std::enable_if_t<is_record<R>::value, int>>
Step read_value(R& out, const V& v, Ctx& c, unsigned) {
  constexpr auto& fields = Shape<R>::fields;
  constexpr std::size_t n = std::tuple_size_v<std::decay_t<decltype(fields)>>;
  using Seq = std::make_index_sequence<n>;
  constexpr auto keys = keys_of(fields, Seq{});
  constexpr auto flags = flags_of(fields, Seq{});
  out = R{};
  if (v.is_object()) {
    std::array<bool, n> seen{};
    for (const auto& m : v.as_object()) {
      if (Step s = read_member(out, m, seen, c, fields, Seq{})) return s;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (!seen[i] && (flags[i] & required)) return missing(keys[i], stop_at_end(v));
    }
    return std::nullopt;
  }
  if (v.is_array()) {
    const auto& items = v.as_array();
    const std::size_t given = items.size() < n ? items.size() : n;
    for (std::size_t i = 0; i < given; ++i) {
      if (Step s = read_element(out, i, items[i], c, fields, Seq{})) return s;
    }
    for (std::size_t i = given; i < n; ++i) {
      if (flags[i] & required) return too_short(i, Shape<R>::name, n, stop_at_end(v));
    }
    if (items.size() > n) {
      if (c.text) return trailing(items[n].begin());
      return too_long(items.size(), stop_at_end(v));
    }
    return std::nullopt;
  }
  return wrong_type(v, struct_word<R>());
}

}  // namespace detail

// Reads a record (or a list, map or optional of records) from a value tree or a document's
// node. The error is the reader's one message, without a position.
template <class T, class V>
util::Result<T> read(const V& v) {
  detail::Ctx c;
  T out{};
  if (detail::Step s = detail::read_value(out, v, c, plain)) return util::err(std::move(s->message));
  return out;
}

// Like read, but null gives the kind's empty value: the reading of a list or map field (or a
// list answer) that takes null as empty.
template <class T, class V>
util::Result<T> or_default(const V& v) {
  if (v.is_null()) return T{};
  return read<T>(v);
}

namespace detail {
// Reads one JSON text keeping repeated keys; on failure gives the whole error text.
util::Result<json::Document> read_raw(std::string_view text);
// "{message} at line {} column {}" for a failure at a byte offset of the text.
std::string placed(std::string_view text, const Fail& f);
}  // namespace detail

// Reads one JSON text straight into a record: a repeated field is "duplicate field `{}`",
// surplus positional elements are "trailing characters", and every error ends with
// " at line {} column {}".
template <class T>
util::Result<T> read_text(std::string_view text) {
  return detail::read_raw(text).and_then([text](const json::Document& doc) -> util::Result<T> {
    detail::Ctx c;
    c.text = true;
    T out{};
    if (detail::Step s = detail::read_value(out, doc.root(), c, plain)) return util::err(detail::placed(text, *s));
    return out;
  });
}

}  // namespace api

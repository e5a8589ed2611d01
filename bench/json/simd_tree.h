// simdjson's parsed elements seen as a tree the record engine reads, so that its records can
// be read from simdjson's reading just as from ours and the two roads timed end to end.
#pragma once

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json/json.h"

namespace simd_tree {

struct Member;
class Node;
Node view(simdjson::dom::element e);
Member view(simdjson::dom::key_value_pair kv);

class Node {
 public:
  Node() = default;
  explicit Node(simdjson::dom::element e) : e_(e) {}

  json::Kind kind() const noexcept {
    using T = simdjson::dom::element_type;
    switch (e_.type()) {
      case T::ARRAY: return json::Kind::Array;
      case T::OBJECT: return json::Kind::Object;
      case T::INT64: return e_.get_int64().value_unsafe() < 0 ? json::Kind::Negative : json::Kind::Unsigned;
      case T::UINT64: return json::Kind::Unsigned;
      case T::DOUBLE: return json::Kind::Float;
      case T::STRING: return json::Kind::String;
      case T::BOOL: return json::Kind::Bool;
      case T::NULL_VALUE: return json::Kind::Null;
    }
    return json::Kind::Null;
  }
  bool is_null() const noexcept { return e_.is_null(); }
  bool is_bool() const noexcept { return e_.is_bool(); }
  bool is_string() const noexcept { return e_.is_string(); }
  bool is_array() const noexcept { return e_.is_array(); }
  bool is_object() const noexcept { return e_.is_object(); }
  bool as_bool() const noexcept { return e_.get_bool().value_unsafe(); }
  std::uint64_t as_unsigned() const noexcept {
    if (e_.is_int64()) return static_cast<std::uint64_t>(e_.get_int64().value_unsafe());
    return e_.get_uint64().value_unsafe();
  }
  std::int64_t as_negative() const noexcept { return e_.get_int64().value_unsafe(); }
  double as_double() const noexcept { return e_.get_double().value_unsafe(); }
  std::string_view as_string() const noexcept { return e_.get_string().value_unsafe(); }
  std::uint32_t begin() const noexcept { return 0; }
  std::uint32_t end() const noexcept { return 0; }

  // simdjson's own iterators, giving views of what they step over.
  template <class It>
  class Walk {
   public:
    explicit Walk(It i) : i_(i) {}
    auto operator*() const { return view(*i_); }
    Walk& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const Walk& o) const { return i_ != o.i_; }

   private:
    It i_;
  };

  class Elements {
   public:
    explicit Elements(simdjson::dom::array a) : a_(a) {}
    std::size_t size() const { return a_.size(); }
    Node operator[](std::size_t i) const { return Node(a_.at(i).value_unsafe()); }
    Walk<simdjson::dom::array::iterator> begin() const { return Walk(a_.begin()); }
    Walk<simdjson::dom::array::iterator> end() const { return Walk(a_.end()); }

   private:
    simdjson::dom::array a_;
  };

  class Members {
   public:
    explicit Members(simdjson::dom::object o) : o_(o) {}
    Walk<simdjson::dom::object::iterator> begin() const { return Walk(o_.begin()); }
    Walk<simdjson::dom::object::iterator> end() const { return Walk(o_.end()); }

   private:
    simdjson::dom::object o_;
  };

  Elements as_array() const { return Elements(e_.get_array().value_unsafe()); }
  Members as_object() const { return Members(e_.get_object().value_unsafe()); }

  // The member's value, or a null when there is none.
  Node find(std::string_view key) const {
    simdjson::dom::element v;
    if (e_.is_object() && !e_.get_object().value_unsafe()[key].get(v)) return Node(v);
    return Node(null_element());
  }

 private:
  static simdjson::dom::element null_element() {
    static simdjson::dom::parser parser;
    static simdjson::dom::element null = parser.parse(std::string("null")).value_unsafe();
    return null;
  }
  simdjson::dom::element e_;
};

struct Member {
  std::string_view key;
  Node value;
  std::uint32_t key_begin = 0;  // simdjson keeps no places
  std::uint32_t key_end = 0;
};

inline Node view(simdjson::dom::element e) { return Node(e); }
inline Member view(simdjson::dom::key_value_pair kv) { return Member{kv.key, Node(kv.value)}; }

}  // namespace simd_tree

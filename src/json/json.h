// JSON values, the reader and the writers.
//
// Objects keep their members in document order. Reading text into a tree keeps one
// member per repeated key, at the place of its first appearance, with the value of its
// last; the raw reading (keep_duplicates) keeps every member as written, for readers that
// must see a repeated key. Numbers keep their class: unsigned up to 2^64-1, negative
// integers, and floating point (a fraction, an exponent, or beyond the 64-bit range).
// Every value read from text carries the byte range it came from, so a reader working on
// the tree can say where in the text it stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/result.h"

namespace json {

enum class Kind : std::uint8_t { Null, Bool, Unsigned, Negative, Float, String, Array, Object };

class Value;
struct Member;
using Array = std::vector<Value>;
using Object = std::vector<Member>;

class Value {
 public:
  Value() noexcept;
  Value(std::nullptr_t) noexcept;  // NOLINT
  Value(bool b) noexcept;          // NOLINT
  Value(int n) noexcept;           // NOLINT
  Value(long n) noexcept;          // NOLINT
  Value(long long n) noexcept;     // NOLINT
  Value(unsigned n) noexcept;      // NOLINT
  Value(unsigned long n) noexcept;       // NOLINT
  Value(unsigned long long n) noexcept;  // NOLINT
  Value(double d) noexcept;        // NOLINT
  Value(std::string s);            // NOLINT
  Value(std::string_view s);       // NOLINT
  Value(const char* s);            // NOLINT
  Value(Array a);                  // NOLINT
  Value(Object o);                 // NOLINT
  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  ~Value();

  static Value array(std::initializer_list<Value> items = {});
  // An object from members in the given order (a later repeated key replaces the earlier value).
  static Value object(std::initializer_list<std::pair<std::string_view, Value>> members = {});

  Kind kind() const noexcept { return kind_; }
  bool is_null() const noexcept { return kind_ == Kind::Null; }
  bool is_bool() const noexcept { return kind_ == Kind::Bool; }
  bool is_number() const noexcept {
    return kind_ == Kind::Unsigned || kind_ == Kind::Negative || kind_ == Kind::Float;
  }
  bool is_string() const noexcept { return kind_ == Kind::String; }
  bool is_array() const noexcept { return kind_ == Kind::Array; }
  bool is_object() const noexcept { return kind_ == Kind::Object; }

  // The accessors below expect the value to be of their kind (checked in debug builds).
  bool as_bool() const noexcept;
  std::uint64_t as_unsigned() const noexcept;  // Kind::Unsigned
  std::int64_t as_negative() const noexcept;   // Kind::Negative (always below zero)
  double as_double() const noexcept;           // any number, converted
  const std::string& as_string() const noexcept;
  std::string& as_string() noexcept;
  const Array& as_array() const noexcept;
  Array& as_array() noexcept;
  const Object& as_object() const noexcept;
  Object& as_object() noexcept;

  // Object helpers: null when this is not an object or has no such member.
  const Value* find(std::string_view key) const noexcept;
  Value* find(std::string_view key) noexcept;
  // Sets a member of an object (turning a null into an empty object first): replaces the
  // value in place when the key is there, else appends.
  Value& set(std::string_view key, Value v);
  // Appends to an array (turning a null into an empty array first).
  Value& push(Value v);

  // Where the value stood in the text it was read from: [begin, end) in bytes. Both are 0
  // for values built in code.
  std::uint32_t begin() const noexcept { return begin_; }
  std::uint32_t end() const noexcept { return end_; }
  void set_span(std::uint32_t begin, std::uint32_t end) noexcept {
    begin_ = begin;
    end_ = end;
  }

  // Deep equality; object members compare in order. Spans are ignored.
  friend bool operator==(const Value& a, const Value& b) noexcept;

 private:
  void destroy() noexcept;
  void copy_from(const Value& other);
  void move_from(Value& other) noexcept;

  Kind kind_ = Kind::Null;
  std::uint32_t begin_ = 0;
  std::uint32_t end_ = 0;
  union {
    bool b_;
    std::uint64_t u_;
    std::int64_t i_;
    double d_;
    std::string* s_;
    Array* a_;
    Object* o_;
  };
};

struct Member {
  std::string key;
  Value value;
  // Where the key's string stood in the text: [begin, end) in bytes.
  std::uint32_t key_begin = 0;
  std::uint32_t key_end = 0;
  friend bool operator==(const Member& a, const Member& b) noexcept {
    return a.key == b.key && a.value == b.value;
  }
};

// A syntax error: its message (without position) and where reading stopped, 1-based.
struct Error {
  std::string message;
  std::size_t line = 0;
  std::size_t column = 0;
  // "{message} at line {line} column {column}"
  std::string text() const;
  bool operator==(const Error&) const = default;
};

struct Options {
  // Keep every member as written (repeated keys included) instead of one per key.
  bool keep_duplicates = false;
  // Arrays and objects nested deeper than this are refused. The reader itself does not
  // recurse, but copying, comparing, writing and destroying a tree do, one level per level.
  std::size_t max_depth = 128;
};

// Reads one JSON text (whitespace around it allowed; anything else after it is
// "trailing characters"). -0 reads as the float -0.0, since no negative integer is zero; a
// number too large for a double is "number out of range", one too small reads as zero.
// An error's line and column are those of the byte where reading stopped: the last byte
// when the text ends too early, column 0 for an empty text. It reads a json::Document
// (json/document.h) and converts it; readers that only look at the tree should read the
// document instead.
util::Result<Value, Error> parse(std::string_view text, const Options& options = {});

// The 1-based line and column of a byte offset of a text, as the reader counts them.
std::pair<std::size_t, std::size_t> position(std::string_view text, std::size_t offset);

// Compact form: no spaces, member order kept, non-ASCII raw, control characters escaped.
// In both forms (and in quote), a string byte that is not part of well-formed UTF-8
// (possible only in values built in code) is written as U+FFFD, so that what is written
// always reads back.
std::string write(const Value& v);
// Pretty form: two-space indent, "key": value, member order kept; no final line feed.
std::string pretty(const Value& v);

// A JSON string literal of the text, with quotes (the writer's escaping).
std::string quote(std::string_view text);
// The shortest text that reads back to the same double (as the writer prints floats).
std::string shortest(double d);

// The word of an enum variant that carries no data, as settings files write it: a string, or
// a map of one key whose value is null. Null when the value is neither.
const std::string* variant_word(const Value& v);

}  // namespace json

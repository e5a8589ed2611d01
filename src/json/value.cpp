// The value tree: construction, copying, access and equality.
#include <cassert>
#include <cstring>
#include <utility>

#include "json/json.h"

namespace json {

Value::Value() noexcept : u_(0) {}
Value::Value(std::nullptr_t) noexcept : u_(0) {}
Value::Value(bool b) noexcept : kind_(Kind::Bool), u_(0) { b_ = b; }
Value::Value(int n) noexcept : Value(static_cast<long long>(n)) {}
Value::Value(long n) noexcept : Value(static_cast<long long>(n)) {}
Value::Value(long long n) noexcept {
  if (n < 0) {
    kind_ = Kind::Negative;
    i_ = n;
  } else {
    kind_ = Kind::Unsigned;
    u_ = static_cast<std::uint64_t>(n);
  }
}
Value::Value(unsigned n) noexcept : kind_(Kind::Unsigned), u_(n) {}
Value::Value(unsigned long n) noexcept : kind_(Kind::Unsigned), u_(n) {}
Value::Value(unsigned long long n) noexcept : kind_(Kind::Unsigned), u_(n) {}
Value::Value(double d) noexcept : kind_(Kind::Float), d_(d) {}
Value::Value(std::string s) : kind_(Kind::String), s_(new std::string(std::move(s))) {}
Value::Value(std::string_view s) : kind_(Kind::String), s_(new std::string(s)) {}
Value::Value(const char* s) : kind_(Kind::String), s_(new std::string(s)) {}
Value::Value(Array a) : kind_(Kind::Array), a_(new Array(std::move(a))) {}
Value::Value(Object o) : kind_(Kind::Object), o_(new Object(std::move(o))) {}

Value::Value(const Value& other) : u_(0) { copy_from(other); }
Value::Value(Value&& other) noexcept : u_(0) { move_from(other); }

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    // Copy first: `other` may live inside this value.
    Value copy(other);
    destroy();
    move_from(copy);
  }
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  if (this != &other) {
    // Take it out first: `other` may live inside this value.
    Value taken(std::move(other));
    destroy();
    move_from(taken);
  }
  return *this;
}

Value::~Value() { destroy(); }

void Value::destroy() noexcept {
  switch (kind_) {
    case Kind::String: delete s_; break;
    case Kind::Array: delete a_; break;
    case Kind::Object: delete o_; break;
    default: break;
  }
  kind_ = Kind::Null;
  u_ = 0;
}

void Value::copy_from(const Value& other) {
  switch (other.kind_) {
    case Kind::String: s_ = new std::string(*other.s_); break;
    case Kind::Array: a_ = new Array(*other.a_); break;
    case Kind::Object: o_ = new Object(*other.o_); break;
    default: u_ = other.u_; break;
  }
  kind_ = other.kind_;
  begin_ = other.begin_;
  end_ = other.end_;
}

void Value::move_from(Value& other) noexcept {
  kind_ = other.kind_;
  begin_ = other.begin_;
  end_ = other.end_;
  u_ = other.u_;
  other.kind_ = Kind::Null;
  other.u_ = 0;
}

Value Value::array(std::initializer_list<Value> items) { return Value(Array(items)); }

Value Value::object(std::initializer_list<std::pair<std::string_view, Value>> members) {
  Value v{Object{}};
  for (const auto& [key, value] : members) v.set(key, value);
  return v;
}

bool Value::as_bool() const noexcept {
  assert(kind_ == Kind::Bool);
  return kind_ == Kind::Bool && b_;
}

std::uint64_t Value::as_unsigned() const noexcept {
  assert(kind_ == Kind::Unsigned);
  return kind_ == Kind::Unsigned ? u_ : 0;
}

std::int64_t Value::as_negative() const noexcept {
  assert(kind_ == Kind::Negative);
  return kind_ == Kind::Negative ? i_ : 0;
}

double Value::as_double() const noexcept {
  switch (kind_) {
    case Kind::Unsigned: return static_cast<double>(u_);
    case Kind::Negative: return static_cast<double>(i_);
    case Kind::Float: return d_;
    default: assert(!"as_double of a value that is not a number"); return 0.0;
  }
}

const std::string& Value::as_string() const noexcept {
  assert(kind_ == Kind::String);
  return *s_;
}
std::string& Value::as_string() noexcept {
  assert(kind_ == Kind::String);
  return *s_;
}
const Array& Value::as_array() const noexcept {
  assert(kind_ == Kind::Array);
  return *a_;
}
Array& Value::as_array() noexcept {
  assert(kind_ == Kind::Array);
  return *a_;
}
const Object& Value::as_object() const noexcept {
  assert(kind_ == Kind::Object);
  return *o_;
}
Object& Value::as_object() noexcept {
  assert(kind_ == Kind::Object);
  return *o_;
}

const Value* Value::find(std::string_view key) const noexcept {
  if (kind_ != Kind::Object) return nullptr;
  for (const Member& m : *o_)
    if (m.key == key) return &m.value;
  return nullptr;
}

Value* Value::find(std::string_view key) noexcept {
  return const_cast<Value*>(static_cast<const Value*>(this)->find(key));
}

Value& Value::set(std::string_view key, Value v) {
  if (kind_ != Kind::Object) {
    assert(kind_ == Kind::Null);
    *this = Value(Object{});
  }
  if (Value* there = find(key)) {
    *there = std::move(v);
    return *there;
  }
  o_->push_back(Member{std::string(key), std::move(v)});
  return o_->back().value;
}

Value& Value::push(Value v) {
  if (kind_ != Kind::Array) {
    assert(kind_ == Kind::Null);
    *this = Value(Array{});
  }
  a_->push_back(std::move(v));
  return a_->back();
}

bool operator==(const Value& a, const Value& b) noexcept {
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case Kind::Null: return true;
    case Kind::Bool: return a.b_ == b.b_;
    case Kind::Unsigned: return a.u_ == b.u_;
    case Kind::Negative: return a.i_ == b.i_;
    // Bit equality, so that 0.0 and -0.0 differ as their texts do.
    case Kind::Float: return std::memcmp(&a.d_, &b.d_, sizeof a.d_) == 0;
    case Kind::String: return *a.s_ == *b.s_;
    case Kind::Array: return *a.a_ == *b.a_;
    case Kind::Object: return *a.o_ == *b.o_;
  }
  return false;
}

const std::string* variant_word(const Value& v) {
  if (v.is_string()) return &v.as_string();
  if (v.is_object() && v.as_object().size() == 1 && v.as_object().front().value.is_null())
    return &v.as_object().front().key;
  return nullptr;
}

}  // namespace json

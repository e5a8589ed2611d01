// A JSON text read into one flat document: arrays of nodes and member records, with every
// string a view into the document's own copy of the text (escaped ones decoded after it).
// Reading allocates a handful of growing arrays instead of a block per string and two per
// container, and dropping a document frees them at once.
//
// The tree has the meaning a json::Value read from the same text has: value classes, member
// order, the rule for repeated keys (one member per key at its first place with its last value;
// every member in the raw reading) and byte spans. Views are cheap copies that stay valid as
// long as the document lives, moves included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "util/result.h"

namespace json {

namespace detail {

// A string: [offset, offset + size) of the document's store.
struct Text {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
};

// A container's children: its elements in nodes, or its members in members.
struct Range {
  std::uint32_t first;
  std::uint32_t count;
};

struct NodeRecord {
  std::uint32_t begin = 0;  // span in the text
  std::uint32_t end = 0;
  Kind kind = Kind::Null;
  union {
    bool b;
    std::uint64_t u;
    std::int64_t i;
    double d;
    Text s;
    Range c;
  };
  NodeRecord() : u(0) {}
};

struct MemberRecord {
  Text key;
  std::uint32_t key_begin = 0;  // span of the key's string in the text
  std::uint32_t key_end = 0;
  std::uint32_t value = 0;  // index in nodes
};

struct Store {
  std::string chars;  // the text, then the decoded escaped strings (never moved: held by pointer)
  std::size_t text_size = 0;
  std::vector<NodeRecord> nodes;  // children before their container; the root last
  std::vector<MemberRecord> members;
  bool repeated = false;  // a key was written twice in one object, and folded
};

// A store of one null, for nodes that stand for no value.
const Store& null_store() noexcept;

}  // namespace detail

class Node;

// One member of an object as the document holds it; the fields read as json::Member's do.
struct MemberView;

class Node {
 public:
  // A null that belongs to no document.
  Node() noexcept : Node(&detail::null_store(), 0) {}
  Node(const detail::Store* store, std::uint32_t index) noexcept : store_(store), index_(index) {}

  Kind kind() const noexcept { return record().kind; }
  bool is_null() const noexcept { return kind() == Kind::Null; }
  bool is_bool() const noexcept { return kind() == Kind::Bool; }
  bool is_number() const noexcept {
    Kind k = kind();
    return k == Kind::Unsigned || k == Kind::Negative || k == Kind::Float;
  }
  bool is_string() const noexcept { return kind() == Kind::String; }
  bool is_array() const noexcept { return kind() == Kind::Array; }
  bool is_object() const noexcept { return kind() == Kind::Object; }

  // As json::Value's accessors: each expects the value to be of its kind.
  bool as_bool() const noexcept { return record().b; }
  std::uint64_t as_unsigned() const noexcept { return record().u; }
  std::int64_t as_negative() const noexcept { return record().i; }
  double as_double() const noexcept;
  std::string_view as_string() const noexcept { return text(record().s); }

  class Elements;
  class Members;
  Elements as_array() const noexcept;
  Members as_object() const noexcept;

  // The member's value, or nothing when this is not an object or has no such key.
  std::optional<Node> find(std::string_view key) const noexcept;

  std::uint32_t begin() const noexcept { return record().begin; }
  std::uint32_t end() const noexcept { return record().end; }

  // The same tree as a json::Value, spans kept. With fold, each object keeps one member per
  // key (first place, last value), as a raw document's reader on the tree road expects.
  Value to_value(bool fold = false) const;

 private:
  friend struct MemberView;
  const detail::NodeRecord& record() const noexcept { return store_->nodes[index_]; }
  std::string_view text(detail::Text t) const noexcept { return {store_->chars.data() + t.offset, t.size}; }

  const detail::Store* store_;
  std::uint32_t index_;
};

struct MemberView {
  std::string_view key;
  Node value;
  std::uint32_t key_begin;
  std::uint32_t key_end;
};

// A range of views over consecutive records, made on the fly.
template <class T, class Make>
class Span {
 public:
  class iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    iterator(const detail::Store* s, std::uint32_t i) : s_(s), i_(i) {}
    T operator*() const { return Make{}(s_, i_); }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const iterator& o) const { return i_ == o.i_; }
    bool operator!=(const iterator& o) const { return i_ != o.i_; }

   private:
    const detail::Store* s_;
    std::uint32_t i_;
  };
  Span(const detail::Store* s, std::uint32_t first, std::uint32_t count) : s_(s), first_(first), count_(count) {}
  std::size_t size() const noexcept { return count_; }
  bool empty() const noexcept { return count_ == 0; }
  T operator[](std::size_t i) const { return Make{}(s_, first_ + static_cast<std::uint32_t>(i)); }
  iterator begin() const { return {s_, first_}; }
  iterator end() const { return {s_, first_ + count_}; }

 private:
  const detail::Store* s_;
  std::uint32_t first_;
  std::uint32_t count_;
};

namespace detail {
struct MakeNode {
  Node operator()(const Store* s, std::uint32_t i) const { return Node(s, i); }
};
struct MakeMember {
  MemberView operator()(const Store* s, std::uint32_t i) const {
    const MemberRecord& m = s->members[i];
    return MemberView{std::string_view(s->chars.data() + m.key.offset, m.key.size), Node(s, m.value), m.key_begin,
                      m.key_end};
  }
};
}  // namespace detail

class Node::Elements : public Span<Node, detail::MakeNode> {
  using Span::Span;
};
class Node::Members : public Span<MemberView, detail::MakeMember> {
  using Span::Span;
};

inline Node::Elements Node::as_array() const noexcept { return {store_, record().c.first, record().c.count}; }
inline Node::Members Node::as_object() const noexcept { return {store_, record().c.first, record().c.count}; }

class Document {
 public:
  Document();
  Node root() const noexcept {
    return Node(data_.get(), static_cast<std::uint32_t>(data_->nodes.size() - 1));
  }
  // The text it was read from.
  std::string_view text() const noexcept { return {data_->chars.data(), data_->text_size}; }
  // Whether an object of the text wrote a key more than once (only a folding read sees it;
  // the raw one keeps every member as written).
  bool repeated() const noexcept { return data_->repeated; }

 private:
  friend class DocumentReader;
  std::unique_ptr<detail::Store> data_;
};

// Reads one JSON text into a document, with the errors, places and rules of parse.
util::Result<Document, Error> read(std::string_view text, const Options& options = {});

}  // namespace json

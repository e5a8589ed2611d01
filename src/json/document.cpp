#include "json/document.h"

#include <unordered_map>

namespace json {

const detail::Store& detail::null_store() noexcept {
  static const Store store = [] {
    Store s;
    s.nodes.emplace_back();
    return s;
  }();
  return store;
}

double Node::as_double() const noexcept {
  const detail::NodeRecord& r = record();
  switch (r.kind) {
    case Kind::Unsigned: return static_cast<double>(r.u);
    case Kind::Negative: return static_cast<double>(r.i);
    default: return r.d;
  }
}

std::optional<Node> Node::find(std::string_view key) const noexcept {
  if (!is_object()) return std::nullopt;
  for (const MemberView& m : as_object())
    if (m.key == key) return m.value;
  return std::nullopt;
}

namespace {

// Objects up to this many members are folded by looking back one by one.
constexpr std::size_t kLinearMembers = 16;

void fold_into(Object& out, const MemberView& m, Value v) {
  for (Member& o : out) {
    if (o.key == m.key) {
      o.value = std::move(v);
      return;
    }
  }
  out.push_back(Member{std::string(m.key), std::move(v), m.key_begin, m.key_end});
}

}  // namespace

Value Node::to_value(bool fold) const {
  Value out;
  switch (kind()) {
    case Kind::Null: break;
    case Kind::Bool: out = Value(as_bool()); break;
    case Kind::Unsigned: out = Value(static_cast<unsigned long long>(as_unsigned())); break;
    case Kind::Negative: out = Value(static_cast<long long>(as_negative())); break;
    case Kind::Float: out = Value(record().d); break;
    case Kind::String: out = Value(as_string()); break;
    case Kind::Array: {
      Array items;
      items.reserve(as_array().size());
      for (Node item : as_array()) items.push_back(item.to_value(fold));
      out = Value(std::move(items));
      break;
    }
    case Kind::Object: {
      Members members = as_object();
      Object o;
      o.reserve(members.size());
      if (!fold) {
        for (const MemberView& m : members)
          o.push_back(Member{std::string(m.key), m.value.to_value(), m.key_begin, m.key_end});
      } else if (members.size() <= kLinearMembers) {
        for (const MemberView& m : members) fold_into(o, m, m.value.to_value(true));
      } else {
        std::unordered_map<std::string_view, std::size_t> place;  // views into the document
        for (const MemberView& m : members) {
          auto [at, fresh] = place.try_emplace(m.key, o.size());
          if (fresh) {
            o.push_back(Member{std::string(m.key), m.value.to_value(true), m.key_begin, m.key_end});
          } else {
            o[at->second].value = m.value.to_value(true);
          }
        }
      }
      out = Value(std::move(o));
      break;
    }
  }
  out.set_span(begin(), end());
  return out;
}

}  // namespace json

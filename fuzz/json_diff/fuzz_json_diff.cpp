// The document reader against the former tree reader: for any bytes, in both modes and at two
// nesting limits, the same outcome, the same error word and place, and the same tree with the
// same value and key spans, seen through the document's views and through its json::Value.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "json/document.h"
#include "json/json.h"
#include "old_read.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The view and the old tree agree node for node, spans included.
void same(const json::Node& n, const json::Value& v) {
  check(n.kind() == v.kind() && n.begin() == v.begin() && n.end() == v.end());
  switch (v.kind()) {
    case json::Kind::Null: break;
    case json::Kind::Bool: check(n.as_bool() == v.as_bool()); break;
    case json::Kind::Unsigned: check(n.as_unsigned() == v.as_unsigned()); break;
    case json::Kind::Negative: check(n.as_negative() == v.as_negative()); break;
    case json::Kind::Float: {
      double a = n.as_double(), b = v.as_double();
      check(std::memcmp(&a, &b, sizeof a) == 0);  // -0.0 stays apart from 0.0
      break;
    }
    case json::Kind::String: check(n.as_string() == v.as_string()); break;
    case json::Kind::Array: {
      const json::Array& items = v.as_array();
      auto elements = n.as_array();
      check(elements.size() == items.size());
      std::size_t i = 0;
      for (json::Node e : elements) same(e, items[i++]);
      break;
    }
    case json::Kind::Object: {
      const json::Object& members = v.as_object();
      auto views = n.as_object();
      check(views.size() == members.size());
      std::size_t i = 0;
      for (const json::MemberView& m : views) {
        const json::Member& o = members[i++];
        check(m.key == o.key && m.key_begin == o.key_begin && m.key_end == o.key_end);
        same(m.value, o.value);
        const json::Value* first = v.find(o.key);
        std::optional<json::Node> found = n.find(m.key);
        check(first != nullptr && found.has_value() && found->begin() == first->begin());
      }
      break;
    }
  }
}

// json::Value's spans and key spans, which its == leaves out.
void same_spans(const json::Value& a, const json::Value& b) {
  check(a.begin() == b.begin() && a.end() == b.end());
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.as_array().size(); ++i) same_spans(a.as_array()[i], b.as_array()[i]);
  } else if (a.is_object()) {
    for (std::size_t i = 0; i < a.as_object().size(); ++i) {
      const json::Member& x = a.as_object()[i];
      const json::Member& y = b.as_object()[i];
      check(x.key_begin == y.key_begin && x.key_end == y.key_end);
      same_spans(x.value, y.value);
    }
  }
}

void compare(std::string_view text, const json::Options& o) {
  auto before = old_json::parse(text, o);
  auto doc = json::read(text, o);
  auto tree = json::parse(text, o);
  check(before.ok() == doc.ok() && before.ok() == tree.ok());
  if (!before.ok()) {
    check(before.error() == doc.error() && before.error() == tree.error());
    return;
  }
  check(doc->text() == text);
  same(doc->root(), *before);
  check(*tree == *before);
  same_spans(*tree, *before);
  if (o.keep_duplicates) {
    // Folding a raw document gives the one-per-key tree.
    json::Options fold = o;
    fold.keep_duplicates = false;
    auto one = old_json::parse(text, fold);
    check(one.ok() && doc->root().to_value(true) == *one);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool raw : {false, true}) {
    for (std::size_t depth : {std::size_t{128}, std::size_t{3}}) {
      json::Options o;
      o.keep_duplicates = raw;
      o.max_depth = depth;
      compare(text, o);
    }
  }
  return 0;
}

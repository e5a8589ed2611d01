#include "setup/shape.h"

namespace setup {

namespace {

std::string found_word(const json::Value& v) {
  switch (v.kind()) {
    case json::Kind::Null:
      return "null";
    case json::Kind::Bool:
      return v.as_bool() ? "true" : "false";
    case json::Kind::Unsigned:
      return std::to_string(v.as_unsigned());
    case json::Kind::Negative:
      return std::to_string(v.as_negative());
    case json::Kind::Float:
      return json::shortest(v.as_double());
    case json::Kind::String:
      return "a string";
    case json::Kind::Array:
      return "a list";
    case json::Kind::Object:
      return "an object";
  }
  return "a value";
}

}  // namespace

const json::Value* Reader::present(std::string_view key) const {
  if (fault_) return nullptr;
  return v_.find(key);
}

std::string Reader::place(std::string_view key) const {
  return where_.empty() ? std::string(key) : where_ + "." + std::string(key);
}

void Reader::missing(std::string_view key) {
  if (!fault_) fault_ = "`" + place(key) + "` is missing";
}

void Reader::wrong(const std::string& at, const json::Value& found, std::string_view wanted) {
  if (fault_) return;
  if (at.empty()) {
    fault_ = "the answer is " + found_word(found) + ", not " + std::string(wanted);
  } else {
    fault_ = "`" + at + "` is " + found_word(found) + ", not " + std::string(wanted);
  }
}

void Reader::flag(std::string_view key, bool& out) {
  const json::Value* v = present(key);
  if (v == nullptr) return;
  if (!v->is_bool()) return wrong(place(key), *v, "true or false");
  out = v->as_bool();
}

void Reader::count(std::string_view key, std::uint64_t& out, bool required) {
  const json::Value* v = present(key);
  if (v == nullptr) {
    if (required) missing(key);
    return;
  }
  if (v->kind() != json::Kind::Unsigned) return wrong(place(key), *v, "a count");
  out = v->as_unsigned();
}

void Reader::text(std::string_view key, std::string& out, bool required) {
  const json::Value* v = present(key);
  if (v == nullptr) {
    if (required) missing(key);
    return;
  }
  if (!v->is_string()) return wrong(place(key), *v, "a string");
  out = v->as_string();
}

void Reader::maybe_text(std::string_view key, std::optional<std::string>& out) {
  const json::Value* v = present(key);
  if (v == nullptr || v->is_null()) return;
  if (!v->is_string()) return wrong(place(key), *v, "a string");
  out = v->as_string();
}

void Reader::path(std::string_view key, std::filesystem::path& out, bool required) {
  std::string t;
  bool was = present(key) != nullptr;
  text(key, t, required);
  if (was && !fault_) out = t;
}

void Reader::maybe_path(std::string_view key, std::optional<std::filesystem::path>& out) {
  std::optional<std::string> t;
  maybe_text(key, t);
  if (t) out = std::filesystem::path(*t);
}

void Reader::texts(std::string_view key, std::vector<std::string>& out) {
  const json::Value* v = present(key);
  if (v == nullptr) return;
  if (!v->is_array()) return wrong(place(key), *v, "a list of strings");
  std::size_t i = 0;
  for (const json::Value& item : v->as_array()) {
    if (!item.is_string()) return wrong(place(key) + "[" + std::to_string(i) + "]", item, "a string");
    out.push_back(item.as_string());
    ++i;
  }
}

}  // namespace setup

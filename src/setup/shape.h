// A small reader of shuntr's answers into plain records: keys matched exactly, absent keys
// at their defaults, a present key of the wrong type a fault of the whole answer. The first
// fault is worded with where it stands ("`machine[1].fetch.size` is -1, not a count").
//
// A record T is read by a function `void shape(Reader&, T&)` found beside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "util/result.h"

namespace setup {

class Reader {
 public:
  Reader(const json::Value& value, std::string where) : v_(value), where_(std::move(where)) {}

  void flag(std::string_view key, bool& out);
  void count(std::string_view key, std::uint64_t& out, bool required = false);
  void text(std::string_view key, std::string& out, bool required = false);
  void maybe_text(std::string_view key, std::optional<std::string>& out);
  void path(std::string_view key, std::filesystem::path& out, bool required = false);
  void maybe_path(std::string_view key, std::optional<std::filesystem::path>& out);
  void texts(std::string_view key, std::vector<std::string>& out);

  template <class T>
  void record(std::string_view key, T& out) {
    if (const json::Value* v = present(key)) nested(*v, place(key), out);
  }
  template <class T>
  void maybe_record(std::string_view key, std::optional<T>& out) {
    const json::Value* v = present(key);
    if (v == nullptr || v->is_null()) return;
    T inner{};
    if (nested(*v, place(key), inner)) out = std::move(inner);
  }
  template <class T>
  void records(std::string_view key, std::vector<T>& out) {
    const json::Value* v = present(key);
    if (v == nullptr) return;
    if (!v->is_array()) return wrong(place(key), *v, "a list");
    std::size_t i = 0;
    for (const json::Value& item : v->as_array()) {
      T one{};
      if (!nested(item, place(key) + "[" + std::to_string(i++) + "]", one)) return;
      out.push_back(std::move(one));
    }
  }

  const std::optional<std::string>& fault() const { return fault_; }
  // Reads the whole value as an object of T; the fault when it does not fit.
  template <class T>
  static util::Result<T> whole(const json::Value& value) {
    Reader top(value, {});
    T out{};
    if (!top.nested(value, {}, out)) return util::err(*top.fault_);
    return out;
  }

 private:
  // The member when it is there and nothing has failed yet.
  const json::Value* present(std::string_view key) const;
  std::string place(std::string_view key) const;
  void missing(std::string_view key);
  void wrong(const std::string& at, const json::Value& found, std::string_view wanted);

  template <class T>
  bool nested(const json::Value& v, const std::string& at, T& out) {
    if (fault_) return false;
    if (!v.is_object()) {
      wrong(at, v, "an object");
      return false;
    }
    Reader inner(v, at);
    shape(inner, out);
    if (inner.fault_) fault_ = std::move(inner.fault_);
    return !fault_;
  }

  const json::Value& v_;
  std::string where_;
  std::optional<std::string> fault_;
};

}  // namespace setup

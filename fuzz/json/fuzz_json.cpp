// Reads any bytes in both modes; whatever reads must write back to text that reads to the
// same tree, and the two modes must agree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/json.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// One member per key, first place, last value: done the slow, obvious way.
json::Value merged(const json::Value& v) {
  if (v.is_array()) {
    json::Array out;
    for (const auto& e : v.as_array()) out.push_back(merged(e));
    return json::Value(std::move(out));
  }
  if (v.is_object()) {
    json::Object out;
    for (const auto& m : v.as_object()) {
      bool found = false;
      for (auto& o : out)
        if (o.key == m.key) {
          o.value = merged(m.value);
          found = true;
        }
      if (!found) out.push_back(json::Member{m.key, merged(m.value)});
    }
    return json::Value(std::move(out));
  }
  return v;
}

// Every value's span holds text that reads to that value.
void check_spans(std::string_view text, const json::Value& v, const json::Options& o) {
  check(v.begin() <= v.end() && v.end() <= text.size());
  auto again = json::parse(text.substr(v.begin(), v.end() - v.begin()), o);
  check(again.ok() && *again == v);
  if (v.is_array()) {
    for (const auto& e : v.as_array()) check_spans(text, e, o);
  } else if (v.is_object()) {
    for (const auto& m : v.as_object()) {
      check(m.key_begin < m.key_end && m.key_end <= m.value.begin());
      auto key = json::parse(text.substr(m.key_begin, m.key_end - m.key_begin));
      check(key.ok() && key->is_string() && key->as_string() == m.key);
      check_spans(text, m.value, o);
    }
  }
}

void round_trip(std::string_view text, const json::Value& v, const json::Options& o) {
  std::string compact = json::write(v);
  auto back = json::parse(compact, o);
  check(back.ok() && *back == v);
  check(json::write(*back) == compact);
  auto pretty = json::parse(json::pretty(v), o);
  check(pretty.ok() && *pretty == v);
  check_spans(text, v, o);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Any bytes as a string built in code: the quoted form reads back, and writing what
  // it read gives the same text again.
  std::string quoted = json::quote(text);
  auto string = json::parse(quoted);
  check(string.ok() && string->is_string() && json::quote(string->as_string()) == quoted);
  json::Options raw;
  raw.keep_duplicates = true;
  auto one = json::parse(text);
  auto all = json::parse(text, raw);
  check(one.ok() == all.ok());
  if (!one.ok()) {
    check(one.error() == all.error());
    const auto& e = one.error();
    check(!e.message.empty() && e.line >= 1 && e.line <= size + 1 && e.column <= size + 1);
    return 0;
  }
  check(merged(*all) == *one);
  round_trip(text, *one, {});
  round_trip(text, *all, raw);
  return 0;
}

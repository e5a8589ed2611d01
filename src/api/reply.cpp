#include "api/reply.h"

#include <cstdio>

namespace api {

namespace {

std::string describe(const json::Value& v) {
  switch (v.kind()) {
    case json::Kind::Null:
      return "null";
    case json::Kind::Bool:
      return std::string("boolean `") + (v.as_bool() ? "true" : "false") + "`";
    case json::Kind::Unsigned:
      return "integer `" + std::to_string(v.as_unsigned()) + "`";
    case json::Kind::Negative:
      return "integer `" + std::to_string(v.as_negative()) + "`";
    case json::Kind::Float:
      return "floating point `" + json::shortest(v.as_double()) + "`";
    case json::Kind::String:
      return "string " + json::quote(v.as_string());
    case json::Kind::Array:
      return "sequence";
    case json::Kind::Object:
      return "map";
  }
  return "value";
}

struct Reader {
  std::string_view text;

  std::string at(const std::string& message, std::uint32_t offset) const {
    auto [line, column] = json::position(text, offset);
    return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
  }
  std::string type_error(const json::Value& v, std::string_view expected) const {
    return at("invalid type: " + describe(v) + ", expected " + std::string(expected), v.end());
  }

  util::Result<std::string> string(const json::Value& v) const {
    if (!v.is_string()) return util::err(type_error(v, "a string"));
    return v.as_string();
  }

  util::Result<Refusal> refusal(const json::Value& v) const {
    Refusal r;
    if (v.is_object()) {
      bool code = false, message = false;
      for (const auto& m : v.as_object()) {
        bool* seen = m.key == "code" ? &code : m.key == "message" ? &message : nullptr;
        if (seen == nullptr) continue;
        if (*seen) return util::err(at("duplicate field `" + m.key + "`", m.key_end));
        *seen = true;
        auto s = string(m.value);
        if (!s) return util::err(s.error());
        (m.key == "code" ? r.code : r.message) = std::move(*s);
      }
      return r;
    }
    if (v.is_array()) {
      const auto& items = v.as_array();
      for (std::size_t i = 0; i < items.size() && i < 2; ++i) {
        auto s = string(items[i]);
        if (!s) return util::err(s.error());
        (i == 0 ? r.code : r.message) = std::move(*s);
      }
      if (items.size() > 2) return util::err(at("trailing characters", items[2].begin()));
      return r;
    }
    return util::err(type_error(v, "struct Refusal"));
  }

  util::Status<> field(Reply& r, int place, const json::Value& v) const {
    switch (place) {
      case 0:
        if (!v.is_null()) r.result = v;
        return util::Done{};
      case 1:
        if (!v.is_bool()) return util::err(type_error(v, "a boolean"));
        r.more = v.as_bool();
        return util::Done{};
      default: {
        if (v.is_null()) return util::Done{};
        auto e = refusal(v);
        if (!e) return util::err(e.error());
        r.error = std::move(*e);
        return util::Done{};
      }
    }
  }
};

}  // namespace

util::Result<Reply> read_reply(std::string_view text) {
  json::Options options;
  options.keep_duplicates = true;
  auto parsed = json::parse(text, options);
  if (!parsed) return util::err(parsed.error().text());
  const json::Value& v = *parsed;
  Reader reader{text};
  Reply r;
  if (v.is_object()) {
    bool seen[3] = {false, false, false};
    for (const auto& m : v.as_object()) {
      int place = m.key == "result" ? 0 : m.key == "more" ? 1 : m.key == "error" ? 2 : -1;
      if (place < 0) continue;
      if (seen[place]) return util::err(reader.at("duplicate field `" + m.key + "`", m.key_end));
      seen[place] = true;
      if (auto s = reader.field(r, place, m.value); !s) return util::err(s.error());
    }
    return r;
  }
  if (v.is_array()) {
    const auto& items = v.as_array();
    for (std::size_t i = 0; i < items.size() && i < 3; ++i) {
      if (auto s = reader.field(r, static_cast<int>(i), items[i]); !s) return util::err(s.error());
    }
    if (items.size() > 3) return util::err(reader.at("trailing characters", items[3].begin()));
    return r;
  }
  return util::err(reader.type_error(v, "struct Reply"));
}

}  // namespace api

// The writers: compact and pretty text, string quoting and the shortest float text.
#include <charconv>
#include <cmath>
#include <cstring>

#include "json/json.h"
#include "json/utf8.h"

namespace json {

namespace {

constexpr auto kNeedsEscape = [] {
  struct Table {
    bool c[256];  // needs a look: escaped, or checked as UTF-8
  } t{};
  for (int i = 0; i < 0x20; ++i) t.c[i] = true;
  for (int i = 0x80; i < 0x100; ++i) t.c[i] = true;  // checked, written raw when well-formed
  t.c[static_cast<unsigned char>('"')] = t.c[static_cast<unsigned char>('\\')] = t.c[0x7F] = true;
  return t;
}();

void append_quoted(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out.push_back('"');
  const char* p = text.data();
  const char* end = p + text.size();
  const char* run = p;
  for (; p < end; ++p) {
    auto c = static_cast<unsigned char>(*p);
    if (!kNeedsEscape.c[c]) continue;
    if (c >= 0x80) {
      auto* u = reinterpret_cast<const unsigned char*>(p);
      if (int n = detail::utf8_length(u, reinterpret_cast<const unsigned char*>(end))) {
        p += n - 1;
        continue;
      }
      // Text built in the program may hold bytes that are not UTF-8; written raw they
      // would make a file that no longer reads, so each such byte becomes U+FFFD.
      out.append(run, p);
      out.append("\xEF\xBF\xBD");
      run = p + 1;
      continue;
    }
    out.append(run, p);
    run = p + 1;
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\t': out.append("\\t"); break;
      case '\r': out.append("\\r"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      default: {
        char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
        out.append(u, 6);
      }
    }
  }
  out.append(run, end);
  out.push_back('"');
}

void append_double(std::string& out, double d) {
  if (!std::isfinite(d)) {
    out.append("null");
    return;
  }
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  (void)ec;
  out.append(buf, end);
  // A whole number must still read back as a float.
  if (std::memchr(buf, '.', static_cast<std::size_t>(end - buf)) == nullptr &&
      std::memchr(buf, 'e', static_cast<std::size_t>(end - buf)) == nullptr)
    out.append(".0");
}

template <class N>
void append_integer(std::string& out, N n) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  (void)ec;
  out.append(buf, end);
}

void newline(std::string& out, int level) {
  out.push_back('\n');
  out.append(static_cast<std::size_t>(level) * 2, ' ');
}

// Pretty output puts each element on its own line, indented two spaces per level.
void append_value(std::string& out, const Value& v, bool pretty, int level) {
  switch (v.kind()) {
    case Kind::Null: out.append("null"); break;
    case Kind::Bool: out.append(v.as_bool() ? "true" : "false"); break;
    case Kind::Unsigned: append_integer(out, v.as_unsigned()); break;
    case Kind::Negative: append_integer(out, v.as_negative()); break;
    case Kind::Float: append_double(out, v.as_double()); break;
    case Kind::String: append_quoted(out, v.as_string()); break;
    case Kind::Array: {
      const Array& a = v.as_array();
      out.push_back('[');
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (i) out.push_back(',');
        if (pretty) newline(out, level + 1);
        append_value(out, a[i], pretty, level + 1);
      }
      if (pretty && !a.empty()) newline(out, level);
      out.push_back(']');
      break;
    }
    case Kind::Object: {
      const Object& o = v.as_object();
      out.push_back('{');
      for (std::size_t i = 0; i < o.size(); ++i) {
        if (i) out.push_back(',');
        if (pretty) newline(out, level + 1);
        append_quoted(out, o[i].key);
        out.append(pretty ? ": " : ":");
        append_value(out, o[i].value, pretty, level + 1);
      }
      if (pretty && !o.empty()) newline(out, level);
      out.push_back('}');
      break;
    }
  }
}

}  // namespace

std::string write(const Value& v) {
  std::string out;
  append_value(out, v, false, 0);
  return out;
}

std::string pretty(const Value& v) {
  std::string out;
  append_value(out, v, true, 0);
  return out;
}

std::string quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  append_quoted(out, text);
  return out;
}

std::string shortest(double d) {
  std::string out;
  append_double(out, d);
  return out;
}

}  // namespace json

#include "api/quoted.h"

#include <unicode/uchar.h>

#include <cstdint>
#include <cstdio>

#include "util/utf8.h"

namespace api {

namespace {

bool printable(char32_t c) {
  if (c == U' ') return true;
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR:
      return false;
    default:
      return true;
  }
}

void hex_escape(std::string& out, const char* lead, std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s{%x}", lead, static_cast<unsigned>(v));
  out += buf;
}

}  // namespace

std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    auto d = util::utf8::decode(text, i);
    if (!d.valid) {
      hex_escape(out, "\\x", static_cast<unsigned char>(text[i]));
      i += 1;
      continue;
    }
    char32_t c = d.code;
    std::string_view raw = text.substr(i, d.length);
    i += d.length;
    switch (c) {
      case U'"': out += "\\\""; continue;
      case U'\\': out += "\\\\"; continue;
      case U'\0': out += "\\0"; continue;
      case U'\t': out += "\\t"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\n': out += "\\n"; continue;
      default: break;
    }
    if (!printable(c) || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_GRAPHEME_EXTEND)) {
      hex_escape(out, "\\u", static_cast<std::uint32_t>(c));
    } else {
      out += raw;
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace api

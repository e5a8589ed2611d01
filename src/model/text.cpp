#include "model/text.h"

#include <cstdint>

namespace model {

namespace {

// One decoded character of UTF-8 text: its code point (or the byte itself for a byte that
// starts no valid sequence) and its length in bytes.
struct Char {
  char32_t code;
  std::size_t size;
  bool valid;
};

Char decode(std::string_view s, std::size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return {b, 1, true};
  std::size_t n = 0;
  char32_t c = 0;
  char32_t least = 0;
  if ((b & 0xE0) == 0xC0) {
    n = 2; c = b & 0x1F; least = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3; c = b & 0x0F; least = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4; c = b & 0x07; least = 0x10000;
  } else {
    return {b, 1, false};
  }
  if (i + n > s.size()) return {b, 1, false};
  for (std::size_t k = 1; k < n; ++k) {
    auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return {b, 1, false};
    c = (c << 6) | (t & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {b, 1, false};
  return {c, n, true};
}

bool dropped(char32_t c) {
  if (c == U'\t' || c == U'\n') return false;
  if (c < 0x20) return true;
  if (c >= 0x7F && c <= 0x9F) return true;
  if (c == 0x2028 || c == 0x2029) return true;
  if (c >= 0x202A && c <= 0x202E) return true;
  if (c >= 0x2066 && c <= 0x2069) return true;
  return false;
}

bool line_break(char32_t c) {
  return c == U'\n' || c == U'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 ||
         c == 0x2029;
}

}  // namespace

char32_t next_char(std::string_view text, std::size_t& i) {
  Char c = decode(text, i);
  i += c.size;
  return c.code;
}

bool is_white(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

std::string plain(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b < 0x7F) {
      out.push_back(text[i]);
      ++i;
      continue;
    }
    Char c = decode(text, i);
    if (!c.valid) {
      // A byte that is no UTF-8 becomes U+FFFD: copied as it is, it could join with the
      // bytes around a dropped character into a control character the filter removes.
      out.append("\xef\xbf\xbd");
    } else if (!dropped(c.code)) {
      out.append(text.substr(i, c.size));
    }
    i += c.size;
  }
  return out;
}

std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    Char c = decode(text, begin);
    if (!c.valid || !is_white(c.code)) break;
    begin += c.size;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Step back to the start of the last character.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    Char c = decode(text, start);
    if (!c.valid || c.size != end - start || !is_white(c.code)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::vector<std::string> asker_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  auto piece = [&](std::size_t end) {
    std::string cleaned = plain(text.substr(start, end - start));
    std::string_view t = trim(cleaned);
    if (!t.empty()) lines.emplace_back(t);
  };
  while (i < text.size()) {
    Char c = decode(text, i);
    if (c.valid && line_break(c.code)) {
      piece(i);
      start = i + c.size;
    }
    i += c.size;
  }
  piece(text.size());
  return lines;
}

std::string first_line(std::string_view text) {
  auto lines = asker_lines(text);
  return lines.empty() ? std::string() : lines.front();
}

bool safe_word(std::string_view text) {
  if (text.empty()) return false;
  auto alnum = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  if (!alnum(text.front())) return false;
  for (char c : text) {
    if (!alnum(c) && c != '-' && c != '.' && c != '/' && c != '_') return false;
  }
  return true;
}

std::string shell_word(std::string_view value) {
  std::string v = plain(value);
  for (char& c : v) {
    if (c == '\t' || c == '\n') c = ' ';
  }
  return quote_word(v);
}

std::string quote_word(std::string_view v) {
  if (safe_word(v)) return std::string(v);
  std::string out = "'";
  for (char c : v) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  out += "'";
  return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out.append(separator);
    out += parts[i];
  }
  return out;
}

}  // namespace model

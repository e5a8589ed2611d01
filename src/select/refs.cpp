#include "select/refs.h"

#include <algorithm>
#include <optional>

namespace sel {

namespace {

bool alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool word_char(char c) { return alnum(c) || c == '_'; }
// Bytes of UTF-8 sequences count as word characters, so that a name glued to a letter of
// another script is not cut out of it.
bool wordish(char c) { return word_char(c) || (static_cast<unsigned char>(c) >= 0x80); }

// Where a link that runs from `begin` up to `end` really ends: sentence punctuation and
// quotes after it are the sentence's, and so is a closing parenthesis that nothing inside
// the link opened ("see (https://example.invalid/docs)").
std::size_t link_end(std::string_view t, std::size_t begin, std::size_t body, std::size_t end) {
  constexpr std::string_view TRAILING = ".,;:!?'\"";
  while (end > body) {
    const char c = t[end - 1];
    if (TRAILING.find(c) != std::string_view::npos) {
      --end;
      continue;
    }
    if (c != ')') break;
    const std::string_view link = t.substr(begin, end - begin);
    const auto opened = std::count(link.begin(), link.end(), '(');
    const auto closed = std::count(link.begin(), link.end(), ')');
    if (closed <= opened) break;
    --end;
  }
  return end;
}

}  // namespace

std::vector<Range> links(std::string_view t) {
  std::vector<Range> out;
  std::size_t i = 0;
  while (i < t.size()) {
    auto a = t.find("http", i);
    if (a == std::string_view::npos) break;
    std::size_t scheme = 0;
    if (t.substr(a, 8) == "https://") {
      scheme = 8;
    } else if (t.substr(a, 7) == "http://") {
      scheme = 7;
    }
    if (scheme == 0 || (a > 0 && wordish(t[a - 1]))) {
      i = a + 4;
      continue;
    }
    std::size_t e = a + scheme;
    while (e < t.size() && t[e] != ' ' && t[e] != '\t' && t[e] != '\n' && t[e] != '\r' &&
           t[e] != '<' && t[e] != '>') {
      ++e;
    }
    out.push_back({a, link_end(t, a, a + scheme, e)});
    i = e;
  }
  return out;
}

namespace {

struct Id {
  std::size_t end;
  bool digit_in_last;
};

// A bead id starting at i, when one does; `end` is past it.
std::optional<Id> bead_at(std::string_view t, std::size_t i) {
  if (i >= t.size() || !letter(t[i])) return std::nullopt;
  if (i > 0) {
    char p = t[i - 1];
    if (wordish(p) || p == '-' || p == '/' || p == '.' || p == '@' || p == '\\' || p == '#') {
      return std::nullopt;
    }
  }
  std::size_t e = i;
  while (e < t.size() && word_char(t[e])) ++e;
  std::size_t parts = 0;
  bool digit_in_last = false;
  while (e + 1 < t.size() && t[e] == '-' && word_char(t[e + 1])) {
    ++e;
    digit_in_last = false;
    while (e < t.size() && word_char(t[e])) {
      if (digit(t[e])) digit_in_last = true;
      ++e;
    }
    ++parts;
  }
  if (parts == 0) return std::nullopt;
  // Another yard's bead: "@" and the yard's name.
  if (e + 1 < t.size() && t[e] == '@' && alnum(t[e + 1])) {
    std::size_t y = e + 1;
    while (y < t.size() && (word_char(t[y]) || t[y] == '-' || t[y] == '.')) ++y;
    while (t[y - 1] == '.' || t[y - 1] == '-') --y;
    e = y;
  }
  // What follows must end the name: not a letter, and not a dot or hyphen that goes on into
  // one (a file name such as "cab-1.md").
  if (e < t.size()) {
    char n = t[e];
    if (wordish(n) || n == '@' || n == '/' || n == '\\') return std::nullopt;
    if ((n == '.' || n == '-') && e + 1 < t.size() && wordish(t[e + 1])) return std::nullopt;
  }
  return Id{e, digit_in_last};
}

std::size_t spaces(std::string_view t, std::size_t i) {
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  return i;
}

bool word_at(std::string_view t, std::size_t i, std::string_view w) {
  if (i + w.size() > t.size()) return false;
  for (std::size_t k = 0; k < w.size(); ++k) {
    char c = t[i + k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != w[k]) return false;
  }
  if (i > 0 && wordish(t[i - 1])) return false;
  return true;
}

// An ask reference starting at i, when one does.
std::optional<Ref> ask_at(std::string_view t, std::size_t i) {
  if (!word_at(t, i, "ask")) return std::nullopt;
  std::size_t j = i + 3;
  std::size_t k = spaces(t, j);
  if (k == j) return std::nullopt;
  if (k < t.size() && t[k] == '#') ++k;
  std::size_t d = k;
  std::uint64_t n = 0;
  while (d < t.size() && digit(t[d])) {
    auto v = static_cast<std::uint64_t>(t[d] - '0');
    if (n > (UINT64_MAX - v) / 10) return std::nullopt;
    n = n * 10 + v;
    ++d;
  }
  if (d == k) return std::nullopt;
  if (d < t.size() && wordish(t[d])) return std::nullopt;
  Ref r;
  r.form = Ref::Form::Ask;
  r.ask = n;
  r.range = {i, d};
  // "on" and a bead id may follow.
  std::size_t o = spaces(t, d);
  if (o > d && word_at(t, o, "on") && o + 2 < t.size() && (t[o + 2] == ' ' || t[o + 2] == '\t')) {
    std::size_t b = spaces(t, o + 2);
    if (auto id = bead_at(t, b)) {
      r.form = Ref::Form::AskOnBead;
      r.bead = std::string(t.substr(b, id->end - b));
      r.bead_range = {b, id->end};
      r.range.end = id->end;
    }
  }
  return r;
}

}  // namespace

std::vector<Ref> refs(std::string_view t) {
  std::vector<Ref> out;
  auto zones = links(t);
  std::size_t z = 0;
  std::size_t i = 0;
  while (i < t.size()) {
    while (z < zones.size() && zones[z].end <= i) ++z;
    if (z < zones.size() && zones[z].begin <= i) {
      i = zones[z].end;
      continue;
    }
    // A reference may not run into a link.
    std::size_t limit = z < zones.size() ? zones[z].begin : t.size();
    if (auto a = ask_at(t, i); a && a->range.end <= limit) {
      i = a->range.end;
      out.push_back(std::move(*a));
      continue;
    }
    if (auto id = bead_at(t, i); id && id->digit_in_last && id->end <= limit) {
      Ref r;
      r.form = Ref::Form::Bead;
      r.bead = std::string(t.substr(i, id->end - i));
      r.range = {i, id->end};
      r.bead_range = r.range;
      out.push_back(std::move(r));
      i = id->end;
      continue;
    }
    ++i;
  }
  return out;
}

}  // namespace sel

#include "ansi/ansi.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <optional>

namespace ansi {

namespace {

constexpr char ESC = 0x1b;
constexpr char BEL = 0x07;
// Numbers of a sequence stop growing here: enough for any real parameter, and no overflow.
constexpr std::uint32_t SATURATED = 0xFFFFFF;

struct Param {
  std::uint32_t value = 0;
  bool sub = false;  // joined to the one before by ':'
};

// Reads one UTF-8 character at i; answers its length, or 0 when the bytes do not form one.
std::size_t utf8_length(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    n = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// memchr runs many bytes a step, where a counting loop goes byte by byte.
std::size_t line_feeds(std::string_view s) {
  std::size_t n = 0;
  const char* p = s.data();
  const char* const end = p + s.size();
  while (p < end) {
    const void* hit = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    if (!hit) break;
    ++n;
    p = static_cast<const char*>(hit) + 1;
  }
  return n;
}

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  std::vector<Line> run() {
    // About one allocation per line: each line starts with the room the line before took.
    lines_.reserve(line_feeds(s_) + 1);
    line_.reserve(64, 128);
    while (i_ < s_.size()) step();
    if (!line_.empty()) end_line();
    return std::move(lines_);
  }

 private:
  void step() {
    const char c = s_[i_];
    if (c == ESC) {
      escape();
    } else if (c == '\n') {
      ++i_;
      end_line();
    } else if (c == '\t') {
      ++i_;
      write("\t");
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      ++i_;  // C0 controls (CR among them) and DEL
    } else if (static_cast<unsigned char>(c) < 0x80) {
      // A run of printable ASCII at once.
      std::size_t e = i_ + 1;
      while (e < s_.size() && s_[e] >= 0x20 && s_[e] < 0x7f) ++e;
      write(s_.substr(i_, e - i_));
      i_ = e;
    } else {
      character();
    }
  }

  void character() {
    char32_t cp = 0;
    const std::size_t n = utf8_length(s_, i_, cp);
    if (n == 0) {
      // A lone byte: the raw 8-bit C1 controls (0x9B the CSI among them) are dropped, any
      // other broken byte shows as the replacement character.
      const auto b = static_cast<unsigned char>(s_[i_]);
      if (b < 0x80 || b > 0x9f) write("\xEF\xBF\xBD");
      ++i_;
      return;
    }
    if (cp >= 0x80 && cp <= 0x9f) {  // C1 controls written as characters
      i_ += n;
      return;
    }
    write(s_.substr(i_, n));
    i_ += n;
  }

  void escape() {
    ++i_;
    if (i_ >= s_.size()) return;
    const char c = s_[i_];
    if (c == '[') {
      ++i_;
      csi();
    } else if (c == ']') {
      ++i_;
      string_until_st(true);
    } else if (c == 'P' || c == 'X' || c == '^' || c == '_') {
      ++i_;
      string_until_st(false);
    } else {
      // ESC, intermediates, one final byte ("ESC ( B", "ESC 7", "ESC ="). A byte that fits
      // neither ends the sequence and is read again as text.
      while (i_ < s_.size() && s_[i_] >= 0x20 && s_[i_] <= 0x2f) ++i_;
      if (i_ < s_.size() && s_[i_] >= 0x30 && s_[i_] <= 0x7e) ++i_;
    }
  }

  // OSC (which may also end at BEL), DCS, SOS, PM, APC: everything up to the string
  // terminator, dropped; an unterminated one takes the rest of the text with it.
  void string_until_st(bool bel_ends) {
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (bel_ends && c == BEL) {
        ++i_;
        return;
      }
      if (c == ESC && i_ + 1 < s_.size() && s_[i_ + 1] == '\\') {
        i_ += 2;
        return;
      }
      ++i_;
    }
  }

  void csi() {
    const std::size_t start = i_;
    bool private_marker = false;
    while (i_ < s_.size() && s_[i_] >= 0x30 && s_[i_] <= 0x3f) {
      if (s_[i_] >= 0x3c) private_marker = true;  // '<' '=' '>' '?'
      ++i_;
    }
    const std::size_t params_end = i_;
    bool intermediates = false;
    while (i_ < s_.size() && s_[i_] >= 0x20 && s_[i_] <= 0x2f) {
      intermediates = true;
      ++i_;
    }
    if (i_ >= s_.size()) return;  // unterminated: dropped
    const char final_byte = s_[i_];
    if (final_byte < 0x40 || final_byte > 0x7e) return;  // broken: the byte is read again
    ++i_;
    if (final_byte == 'm' && !private_marker && !intermediates) sgr(s_.substr(start, params_end - start));
  }

  void sgr(std::string_view p) {
    // Most sequences set one attribute ("31", "0", "" for reset): no list of numbers then.
    if (p.size() <= 3 && p.find_first_of(";:") == std::string_view::npos) {
      std::uint32_t v = 0;
      for (char c : p) v = v * 10 + static_cast<std::uint32_t>(c - '0');  // only digits are left
      if (v != 38 && v != 48) {
        simple(v, true, style_);
        return;
      }
    }
    std::vector<Param>& ps = params_;
    ps.clear();
    Param cur;
    bool next_sub = false;
    for (char c : p) {
      if (c >= '0' && c <= '9') {
        cur.value = cur.value >= SATURATED ? SATURATED : std::min<std::uint32_t>(SATURATED, cur.value * 10 + (c - '0'));
      } else if (c == ';' || c == ':') {
        cur.sub = next_sub;
        ps.push_back(cur);
        cur = Param{};
        next_sub = c == ':';
      }
    }
    cur.sub = next_sub;
    ps.push_back(cur);
    for (std::size_t k = 0; k < ps.size();) k = attribute(ps, k, style_);
  }

  // Applies the attribute at k; answers the index after it and its parameters.
  std::size_t attribute(const std::vector<Param>& ps, std::size_t k, Style& st) {
    const std::uint32_t v = ps[k].value;
    std::size_t next = k + 1;
    // The sub-parameters written after a ':' belong to this attribute.
    std::size_t subs_end = next;
    while (subs_end < ps.size() && ps[subs_end].sub) ++subs_end;
    if (v == 38 || v == 48) return extended(ps, k, subs_end, v == 38 ? st.fg : st.bg);
    // "4:0" is no underline
    simple(v, v != 4 || subs_end == next || ps[next].value != 0, st);
    return subs_end;
  }

  // An attribute that takes no numbers of its own; 4 underlines when `underline` holds.
  static void simple(std::uint32_t v, bool underline, Style& st) {
    if (v == 0) {
      st = Style{};
    } else if (v == 1) {
      st.bold = true;
    } else if (v == 3) {
      st.italic = true;
    } else if (v == 4) {
      st.underline = underline;
    } else if (v == 22) {
      st.bold = false;
    } else if (v == 23) {
      st.italic = false;
    } else if (v == 24) {
      st.underline = false;
    } else if (v >= 30 && v <= 37) {
      st.fg = Color::indexed(static_cast<std::uint8_t>(v - 30));
    } else if (v >= 90 && v <= 97) {
      st.fg = Color::indexed(static_cast<std::uint8_t>(v - 90 + 8));
    } else if (v == 39) {
      st.fg = Color{};
    } else if (v >= 40 && v <= 47) {
      st.bg = Color::indexed(static_cast<std::uint8_t>(v - 40));
    } else if (v >= 100 && v <= 107) {
      st.bg = Color::indexed(static_cast<std::uint8_t>(v - 100 + 8));
    } else if (v == 49) {
      st.bg = Color{};
    }
  }

  // 38/48 with 5;n or 2;r;g;b, or their ':' forms (which may carry a colour-space id
  // before r:g:b). A colour with a part out of range is ignored; its numbers are used up.
  std::size_t extended(const std::vector<Param>& ps, std::size_t k, std::size_t subs_end, Color& into) {
    const bool colon = subs_end > k + 1;
    const std::size_t end = colon ? subs_end : ps.size();
    std::size_t i = k + 1;
    if (i >= end) return colon ? subs_end : i;
    const std::uint32_t form = ps[i].value;
    ++i;
    auto part = [&](std::size_t at) -> std::optional<std::uint8_t> {
      if (at >= end || ps[at].value > 255) return std::nullopt;
      return static_cast<std::uint8_t>(ps[at].value);
    };
    if (form == 5) {
      if (auto n = part(i)) into = Color::indexed(*n);
      return colon ? subs_end : std::min(i + 1, ps.size());
    }
    if (form == 2) {
      if (colon && end - i >= 4) ++i;  // the colour-space id
      auto r = part(i), g = part(i + 1), b = part(i + 2);
      if (r && g && b) into = Color::rgb(*r, *g, *b);
      return colon ? subs_end : std::min(i + 3, ps.size());
    }
    return colon ? subs_end : i;
  }

  // Text in the style the sequences so far set; a span begins only when text comes in a
  // style other than the last span's, so no span is empty and neighbours differ.
  void write(std::string_view text) {
    if (line_.empty() || style_ != written_) {
      line_.begin_run(style_);
      written_ = style_;
    }
    line_.append(text);
  }

  void end_line() {
    const std::size_t spans = std::max<std::size_t>(line_.size(), 4);
    const std::size_t bytes = std::max<std::size_t>(line_.text().size(), 16);
    lines_.push_back(std::move(line_));
    line_ = Line();
    line_.reserve(spans, bytes);
  }

  std::string_view s_;
  std::size_t i_ = 0;
  Style style_;    // as the sequences so far set it
  Style written_;  // of the line's last span
  Line line_;
  std::vector<Line> lines_;
  std::vector<Param> params_;  // of the sequence being read, kept to spare an allocation each
};

}  // namespace

std::vector<Line> parse(std::string_view text) { return Parser(text).run(); }

}  // namespace ansi

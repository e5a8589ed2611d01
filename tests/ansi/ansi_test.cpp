#include "ansi/ansi.h"

#include <gtest/gtest.h>

namespace ansi {

void PrintTo(const SpanView& s, std::ostream* os) {
  auto c = [](const Color& c) {
    switch (c.kind) {
      case Color::Kind::Default: return std::string("-");
      case Color::Kind::Index: return "i" + std::to_string(c.index);
      case Color::Kind::Rgb: return "rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
    }
    return std::string();
  };
  *os << '"' << s.text << "\" fg=" << c(s.style.fg) << " bg=" << c(s.style.bg) << (s.style.bold ? " bold" : "")
      << (s.style.italic ? " italic" : "") << (s.style.underline ? " underline" : "");
}

namespace {

Span plain(std::string t) { return Span{std::move(t), {}}; }
Span fg(std::string t, Color c) {
  Span s{std::move(t), {}};
  s.style.fg = c;
  return s;
}
Span bg(std::string t, Color c) {
  Span s{std::move(t), {}};
  s.style.bg = c;
  return s;
}
Span with(std::string t, bool bold, bool italic, bool underline) {
  Span s{std::move(t), {}};
  s.style.bold = bold;
  s.style.italic = italic;
  s.style.underline = underline;
  return s;
}
Color ix(std::uint8_t i) { return Color::indexed(i); }

// One-line inputs: the spans of their only line.
TEST(Ansi, ColourForms) {
  struct Case {
    std::string in;
    Line want;
  };
  const Case cases[] = {
      {"\x1b[31mred", {fg("red", ix(1))}},
      {"\x1b[97mwhite", {fg("white", ix(15))}},
      {"\x1b[44mon blue", {bg("on blue", ix(4))}},
      {"\x1b[103mon yellow", {bg("on yellow", ix(11))}},
      {"\x1b[38;5;208mo", {fg("o", ix(208))}},
      {"\x1b[38:5:208mo", {fg("o", ix(208))}},
      {"\x1b[48;5;17mo", {bg("o", ix(17))}},
      {"\x1b[38;2;10;20;30mo", {fg("o", Color::rgb(10, 20, 30))}},
      {"\x1b[38:2:10:20:30mo", {fg("o", Color::rgb(10, 20, 30))}},
      {"\x1b[38:2::10:20:30mo", {fg("o", Color::rgb(10, 20, 30))}},  // with an empty colour space
      {"\x1b[48;2;1;2;3;1mo", {[] { Span s = bg("o", Color::rgb(1, 2, 3)); s.style.bold = true; return s; }()}},
      {"\x1b[38;2;300;0;0mo", {plain("o")}},  // out of range: ignored
      {"\x1b[38;5mo", {plain("o")}},          // missing index
      {"\x1b[31ma\x1b[39mb", {fg("a", ix(1)), plain("b")}},
      {"\x1b[41ma\x1b[49mb", {bg("a", ix(1)), plain("b")}},
  };
  for (const auto& c : cases) {
    auto lines = parse(c.in);
    ASSERT_EQ(lines.size(), 1u) << c.in.substr(1);
    EXPECT_EQ(lines[0], c.want) << c.in.substr(1);
  }
}

TEST(Ansi, AttributesAndReset) {
  struct Case {
    std::string in;
    Line want;
  };
  const Case cases[] = {
      {"\x1b[1mb\x1b[22mn", {with("b", true, false, false), plain("n")}},
      {"\x1b[3mi\x1b[23mn", {with("i", false, true, false), plain("n")}},
      {"\x1b[4mu\x1b[24mn", {with("u", false, false, true), plain("n")}},
      {"\x1b[4:0mn", {plain("n")}},
      {"\x1b[1;3;4mall\x1b[0mn", {with("all", true, true, true), plain("n")}},
      {"\x1b[1;31mx\x1b[mn", {[] { Span s = fg("x", ix(1)); s.style.bold = true; return s; }(), plain("n")}},
      // Unknown numbers do nothing; the rest of the sequence still counts.
      {"\x1b[2;5;7;9;53;31mx", {fg("x", ix(1))}},
      // Style changes without text between them make no empty span; equal styles join.
      {"a\x1b[31m\x1b[0mb\x1b[1m\x1b[22mc", {plain("abc")}},
  };
  for (const auto& c : cases) {
    auto lines = parse(c.in);
    ASSERT_EQ(lines.size(), 1u) << c.in.substr(1);
    EXPECT_EQ(lines[0], c.want) << c.in.substr(1);
  }
}

TEST(Ansi, LinesEndAtLineFeeds) {
  EXPECT_TRUE(parse("").empty());
  auto l = parse("a\r\nb\n\x1b[32mc\nd");
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0], (Line{plain("a")}));
  EXPECT_EQ(l[1], (Line{plain("b")}));
  EXPECT_EQ(l[2], (Line{fg("c", ix(2))}));
  EXPECT_EQ(l[3], (Line{fg("d", ix(2))}));  // the style goes on across lines
  EXPECT_EQ(parse("x\n").size(), 1u);
  EXPECT_EQ(parse("\n\n").size(), 2u);
  EXPECT_TRUE(parse("\n")[0].empty());
}

// Everything but the graphic rendition is dropped, and nothing of it shows as text.
TEST(Ansi, DropsOtherSequencesAndControls) {
  struct Case {
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"a\x1b]52;c;c2VjcmV0\x07" "b", "ab"},           // OSC 52 would write the clipboard
      {"a\x1b]8;;https://x.example\x1b\\link\x1b]8;;\x1b\\b", "alinkb"},  // OSC 8 links
      {"a\x1b]0;title\x07" "b", "ab"},
      {"a\x1bPq#0;2;0;0;0\x1b\\b", "ab"},  // DCS (sixel)
      {"a\x1bXsos\x1b\\b\x1b^pm\x1b\\c\x1b_apc\x1b\\d", "abcd"},
      {"a\x1b[2J\x1b[10;5H\x1b[?25l\x1b[Kb", "ab"},  // cursor moves, erasing, private modes
      {"a\x1b[>4;1m\x1b[1 qb", "ab"},                // private and intermediate forms of 'm' and others
      {"a\x07\x08\x0b\x0c\x0e\x7f" "b\tc", "ab\tc"},   // BEL and other C0 controls, DEL; tab kept
      {"a\rb", "ab"},
      {"a\xc2\x9b" "31mb", "a31mb"},  // U+009B is dropped as a character, not read as a CSI
      {"a\x9b" "b\x85" "c", "abc"},    // raw 8-bit C1
      {"a\x1b(Bb\x1b" "7c\x1b=d", "abcd"},  // lone ESC sequences
      {"a\xff" "b", "a\xEF\xBF\xBD" "b"},  // a broken byte shows as the replacement
      {"a\x1b[31", "a"},                   // unterminated tail
      {"a\x1b]0;never ends", "a"},
      {"a\x1b", "a"},
      {"é✓🙂", "é✓🙂"},
  };
  for (const auto& c : cases) {
    std::string got;
    for (const auto& line : parse(c.in))
      for (const auto& s : line) got += s.text;
    EXPECT_EQ(got, c.want) << c.in;
  }
}

TEST(Ansi, HugeNumbersSaturate) {
  auto l = parse("\x1b[99999999999999999999999999;31mx\x1b[38;5;99999999999999999999mx\x1b[4294967327mx");
  ASSERT_EQ(l.size(), 1u);
  // 4294967327 would wrap to 31 in 32 bits; saturated, it is just unknown.
  EXPECT_EQ(l[0], (Line{fg("xxx", ix(1))}));
}

TEST(Ansi, IndexedColoursThroughOurTable) {
  EXPECT_NE(rgb_of(0, false), rgb_of(0, true));
  EXPECT_EQ(rgb_of(16, false), (Rgb{0, 0, 0}));
  EXPECT_EQ(rgb_of(231, true), (Rgb{255, 255, 255}));
  EXPECT_EQ(rgb_of(196, false), (Rgb{255, 0, 0}));
  EXPECT_EQ(rgb_of(232, false), (Rgb{8, 8, 8}));
  EXPECT_EQ(rgb_of(255, false), (Rgb{238, 238, 238}));
}

}  // namespace
}  // namespace ansi

// Terminal output (a session pane's text with its escape sequences) cut into lines of
// styled spans. Only the graphic rendition is kept; every other sequence and control is
// dropped, so what comes out is plain UTF-8 with tabs, ready to draw.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ansi {

// A terminal colour: the terminal's own, one of the 256 indexed ones (the first 16 are
// drawn from our table for the look), or a direct RGB colour.
struct Color {
  enum class Kind : std::uint8_t { Default, Index, Rgb };
  Kind kind = Kind::Default;
  std::uint8_t index = 0;
  std::uint8_t r = 0, g = 0, b = 0;
  static Color indexed(std::uint8_t i) { return Color{Kind::Index, i, 0, 0, 0}; }
  static Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Color{Kind::Rgb, 0, r, g, b}; }
  bool operator==(const Color&) const = default;
};

struct Style {
  Color fg;
  Color bg;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const Style&) const = default;
};

struct Span {
  std::string text;
  Style style;
  bool operator==(const Span&) const = default;
};

using Line = std::vector<Span>;

// The lines of a terminal text. A line ends at LF (CR LF counts as one end); a last line
// without its LF is kept. Adjacent spans of one style are joined; no span is empty.
std::vector<Line> parse(std::string_view text);

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The colour an indexed colour is drawn in: 0 to 15 from our table for the light or dark
// look, 16 to 231 the 6x6x6 cube, 232 to 255 the grey ramp.
Rgb rgb_of(std::uint8_t index, bool dark);

}  // namespace ansi

// Style of an element: flex layout, box painting and the inherited text style.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kit/geometry.h"
#include "kit/platform.h"

namespace kit {

struct Length {
  enum class Unit : std::uint8_t { Auto, Px, Rem, Percent };
  Unit unit = Unit::Auto;
  float v = 0;
  bool operator==(const Length&) const = default;
  bool is_auto() const { return unit == Unit::Auto; }
  // Resolved against the rem size and, for percentages, a base (none: unresolvable).
  std::optional<float> resolve(float rem, std::optional<float> base) const {
    switch (unit) {
      case Unit::Auto: return std::nullopt;
      case Unit::Px: return v;
      case Unit::Rem: return v * rem;
      case Unit::Percent:
        if (!base) return std::nullopt;
        return *base * v / 100.f;
    }
    return std::nullopt;
  }
};

inline Length px(float v) { return {Length::Unit::Px, v}; }
inline Length rems(float v) { return {Length::Unit::Rem, v}; }
inline Length percent(float v) { return {Length::Unit::Percent, v}; }
// A fraction of the parent: relative(0.5) is half.
inline Length relative(float f) { return {Length::Unit::Percent, f * 100.f}; }
inline Length auto_length() { return {}; }

enum class Direction : std::uint8_t { Row, Column };
enum class Align : std::uint8_t { Stretch, Start, Center, End, Baseline };
enum class Justify : std::uint8_t { Start, Center, End, SpaceBetween, SpaceAround };
enum class Overflow : std::uint8_t { Visible, Hidden, Scroll };
enum class Position : std::uint8_t { Relative, Absolute };
enum class TextWrap : std::uint8_t { Wrap, NoWrap, Truncate };
enum class TextAlign : std::uint8_t { Left, Center, Right };

struct Shadow {
  Color color;
  Point offset;
  float blur = 0;
  float spread = 0;
  bool operator==(const Shadow&) const = default;
};

// Text properties are inherited by the texts inside a box unless a nearer box sets them.
struct TextStyle {
  std::optional<std::string> family;
  std::optional<Length> size;
  std::optional<int> weight;  // 400 regular, 500 medium, 600 semibold
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<Color> color;
  std::optional<Length> line_height;  // absolute; Percent is of the font size
  std::optional<TextWrap> wrap;
  std::optional<TextAlign> align;
  void inherit(const TextStyle& parent) {
    if (!family) family = parent.family;
    if (!size) size = parent.size;
    if (!weight) weight = parent.weight;
    if (!italic) italic = parent.italic;
    if (!underline) underline = parent.underline;
    if (!color) color = parent.color;
    if (!line_height) line_height = parent.line_height;
    if (!wrap) wrap = parent.wrap;
    if (!align) align = parent.align;
  }
};

struct Style {
  // layout
  Direction direction = Direction::Row;
  bool wrap = false;
  Align align_items = Align::Stretch;
  std::optional<Align> align_self;
  Justify justify = Justify::Start;
  Justify align_content = Justify::Start;
  Length gap_x = px(0), gap_y = px(0);
  Edges<Length> padding{px(0), px(0), px(0), px(0)};
  Edges<Length> margin{px(0), px(0), px(0), px(0)};
  Position position = Position::Relative;
  Edges<Length> inset;  // auto: not set
  Length width, height, min_w, min_h, max_w, max_h;
  float grow = 0;
  float shrink = 1;
  Length basis;
  Overflow overflow_x = Overflow::Visible;
  Overflow overflow_y = Overflow::Visible;
  // painting
  Color background;
  Edges<float> border;
  Color border_color;
  Corners radius;
  float opacity = 1;
  std::optional<Shadow> shadow;
  std::optional<Cursor> cursor;
  bool visible = true;
  // text
  TextStyle text;
};

}  // namespace kit

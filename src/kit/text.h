// Shaped text: a laid-out paragraph made with QTextLayout, cached by content, style and width.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/geometry.h"
#include "kit/style.h"

class QPainter;
class QTextLayout;

namespace kit {

// A stretch of a text with its own look; unset fields keep the element's text style.
struct TextRun {
  std::size_t len = 0;  // bytes of UTF-8
  std::optional<Color> color;
  std::optional<Color> background;
  std::optional<int> weight;
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<std::string> family;
  bool operator==(const TextRun&) const = default;
};

// The text style with every field decided, in points.
struct ResolvedText {
  std::string family;
  float size = 16;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  Color color{0, 0, 0, 255};
  float line_height = 0;  // 0: the font's own
  TextWrap wrap = TextWrap::Wrap;
  TextAlign align = TextAlign::Left;
  bool operator==(const ResolvedText&) const = default;
};

// Whether texts in the two styles are shaped alike: the colour is given when the text is
// painted and moves no glyph.
bool shaped_alike(const ResolvedText& a, const ResolvedText& b);

// The text style an element would draw with, every field decided (for views that shape
// text themselves, such as an input line).
ResolvedText resolve(const TextStyle& style, float rem);

constexpr float UNBOUNDED = std::numeric_limits<float>::infinity();

class Shaped {
 public:
  ~Shaped();
  Size size() const { return size_; }
  float first_baseline() const { return baseline_; }
  std::size_t line_count() const { return lines_.size(); }
  // What is drawn: the text itself, or its shortened form with an ellipsis.
  const std::string& shown() const { return shown_; }
  bool truncated() const { return truncated_; }
  // The byte offset (into the shown text) nearest to a point relative to the text's origin.
  std::size_t index_at(Point p) const;
  // The caret position of a byte offset, relative to the text's origin: the top of its line.
  Point position_of(std::size_t byte) const;
  float line_height_at(std::size_t byte) const;
  // Draws at origin; centred or right-aligned lines use the width of the element.
  void paint(QPainter& p, Point origin, Color color, float width) const;

 private:
  friend class TextSystem;
  struct Line {
    float y = 0, height = 0;
    std::size_t start = 0, end = 0;  // UTF-16 positions
  };
  std::unique_ptr<QTextLayout> layout_;
  struct Glyphs;
  std::unique_ptr<Glyphs> glyphs_;  // a plain text's glyph runs, drawn without the layout
  std::vector<Line> lines_;
  std::vector<std::uint32_t> byte_of_utf16_;  // UTF-16 index -> byte offset (size+1 entries)
  Size size_;
  float baseline_ = 0;
  float line_height_ = 0;
  std::string shown_;
  bool truncated_ = false;
  TextAlign align_ = TextAlign::Left;
};

// Shapes and caches texts. The cache keeps what the last two frames used.
class TextSystem {
 public:
  TextSystem();
  ~TextSystem();
  std::shared_ptr<const Shaped> shape(std::string_view text, const std::vector<TextRun>& runs,
                                      const ResolvedText& style, float max_width, bool* natural = nullptr);
  void end_frame();
  std::size_t cached() const;
  // The first family of the list that is installed, else the system's fixed-pitch font.
  static std::string monospace(const std::vector<std::string>& candidates);
  static bool installed(const std::string& family);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kit

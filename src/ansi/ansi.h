// Terminal output (a session pane's text with its escape sequences) cut into lines of
// styled spans. Only the graphic rendition is kept; every other sequence and control is
// dropped, so what comes out is plain UTF-8 with tabs, ready to draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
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

// A span as written out: its text and its style.
struct Span {
  std::string text;
  Style style;
  bool operator==(const Span&) const = default;
};

// A span as read from a line: a view into the line's text, valid while the line lives.
struct SpanView {
  std::string_view text;
  Style style;
};

// One line: its text once, and the styled runs that cover it end to end. Output with a
// colour on every character has a span per character; one text per line and a small run
// each keeps that to two allocations a line.
class Line {
 public:
  Line() = default;
  Line(std::initializer_list<Span> spans) {
    for (const auto& s : spans) add(s.text, s.style);
  }

  // Appends text in a style, joined to the last span when the style is the same; empty
  // text adds nothing.
  void add(std::string_view text, const Style& style) {
    if (text.empty()) return;
    if (runs_.empty() || runs_.back().style != style) begin_run(style);
    append(text);
  }
  // The two halves of add, for a writer that knows when the style changed: a new span
  // begins, then text goes to the last span.
  void begin_run(const Style& style) { runs_.push_back(Run{text_.size(), style}); }
  void append(std::string_view text) { text_.append(text); }
  void reserve(std::size_t spans, std::size_t bytes) {
    runs_.reserve(spans);
    text_.reserve(bytes);
  }

  const std::string& text() const { return text_; }
  std::size_t size() const { return runs_.size(); }
  bool empty() const { return runs_.empty(); }
  SpanView operator[](std::size_t i) const {
    const std::size_t end = i + 1 < runs_.size() ? runs_[i + 1].begin : text_.size();
    return SpanView{std::string_view(text_).substr(runs_[i].begin, end - runs_[i].begin), runs_[i].style};
  }

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = SpanView;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = SpanView;
    iterator() = default;
    iterator(const Line* line, std::size_t i) : line_(line), i_(i) {}
    SpanView operator*() const { return (*line_)[i_]; }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      ++i_;
      return was;
    }
    bool operator==(const iterator& o) const { return i_ == o.i_; }

   private:
    const Line* line_ = nullptr;
    std::size_t i_ = 0;
  };
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, runs_.size()); }

  bool operator==(const Line&) const = default;

 private:
  struct Run {
    std::size_t begin = 0;
    Style style;
    bool operator==(const Run&) const = default;
  };
  std::string text_;
  std::vector<Run> runs_;
};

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

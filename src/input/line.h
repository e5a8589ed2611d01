// The text-input line: an entity holding UTF-8 text, its selection and input-method
// (marked) range, a placeholder and a mask, and the events it emits. Its screen embeds it
// with `input::view`; the element answers the kit's input-method protocol and the key
// bindings of the context "Line" (`input::bind_keys`).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "input/text.h"
#include "kit/app.h"
#include "kit/element.h"
#include "kit/text.h"

namespace input {

// Enter.
struct Submitted {};
// A paste of a clipboard that held no text but an image.
struct Pasted {
  kit::ClipboardImage image;
};
// Backspace in an empty line with nothing marked.
struct Emptied {};

// Where the line was laid out last, for the caret, hit tests, rows and the input method.
struct Geometry {
  std::shared_ptr<const kit::Shaped> shaped;
  std::string shaped_text;  // what `shaped` shows
  kit::Point origin;        // of the text, window points
  float width = -1;
  kit::ResolvedText style;
  float scroll = 0;  // points of text above the top of the line's box
};

struct Line {
  // One shared text, replaced whole. A masked line's buffers are overwritten when freed.
  std::shared_ptr<const std::string> text = hold({}, false);
  // Byte offsets, on character boundaries; the caret is `end` unless `reversed`.
  kit::TextRange selected;
  bool reversed = false;
  std::optional<kit::TextRange> marked;
  std::string placeholder;
  bool is_masked = false;
  bool revealed = false;
  kit::FocusHandle focus;
  std::shared_ptr<Geometry> geometry = std::make_shared<Geometry>();
  // A drag in progress, and whether it goes by words (after a double click).
  bool dragging = false;
  bool drag_words = false;
  std::size_t drag_anchor = 0, drag_anchor_end = 0;

  // Empty, cursor at 0, not masked, a fresh focus handle.
  static kit::Entity<Line> make(kit::App& app);
  // The same, its text shown as one "•" per character until revealed.
  static kit::Entity<Line> masked(kit::App& app);
  bool masked() const { return is_masked; }

  const std::string& value() const { return *text; }
  bool empty() const { return text->empty(); }
  // What the line draws: its text (bullets when masked and not revealed), else its
  // placeholder.
  std::string shown() const;
  bool shows_bullets() const { return is_masked && !revealed; }
  std::size_t caret() const { return reversed ? selected.start : selected.end; }
  std::size_t anchor() const { return reversed ? selected.end : selected.start; }

  // The whole text replaced (line breaks made LF), the caret at its end, nothing selected
  // or marked; redrawn and the observers told.
  void set_text(std::string t, kit::Context<Line>& cx);
  // The text; the line left empty.
  std::string take_text(kit::Context<Line>& cx);
  void set_placeholder(std::string p, kit::Context<Line>& cx);
  void set_revealed(bool on, kit::Context<Line>& cx);
  // The caret at a byte offset, held to the text and moved back to its character's start.
  void move_cursor_to(std::size_t at, kit::Context<Line>& cx);

  // Editing, as the keys and the input method drive it.
  void select(std::size_t anchor, std::size_t caret, kit::Context<Line>& cx);
  void move_to(std::size_t at, bool extend, kit::Context<Line>& cx);
  // Replaces the range (the marked text, else the selection) and puts the caret after it.
  void replace(std::optional<kit::TextRange> range, std::string_view with, kit::Context<Line>& cx);
  void replace_and_mark(std::optional<kit::TextRange> range, std::string_view with,
                        std::optional<kit::TextRange> selected_in, kit::Context<Line>& cx);
  void unmark(kit::Context<Line>& cx);
  std::string selected_text() const;

  // A text held by the line: a masked line's is overwritten when its last holder lets go.
  static std::shared_ptr<const std::string> hold(std::string s, bool secret);

  // Offsets between the text and what is drawn.
  std::size_t to_shown(std::size_t byte) const;
  std::size_t from_shown(std::size_t byte) const;
  kit::TextRange clamp(kit::TextRange r) const;

 private:
  void changed(kit::Context<Line>& cx);
  // The range (the marked text, else the selection) replaced; answers the range replaced.
  kit::TextRange splice(std::optional<kit::TextRange> range, std::string_view with);
};

}  // namespace input

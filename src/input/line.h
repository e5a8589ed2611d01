// The text-input line: its text, selection and composition range, placeholder and mask,
// and the events it emits. The least the window needs; typing into it arrives with the
// line's own editing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/app.h"
#include "kit/element.h"

namespace input {

// Enter.
struct Submitted {};
// A paste of a clipboard entry that is not text.
struct Pasted {};
// Backspace in an empty line.
struct Emptied {};

struct Line {
  // One shared text, replaced whole.
  std::shared_ptr<const std::string> text = std::make_shared<const std::string>();
  kit::TextRange selected;
  std::optional<kit::TextRange> marked;
  std::string placeholder;
  // Each character shown as one bullet.
  bool masked = false;
  kit::FocusHandle focus;

  static kit::Entity<Line> make(kit::App& app, bool masked = false, std::string placeholder = {});

  const std::string& value() const { return *text; }
  // The text replaced; the cursor at its end, nothing selected or marked.
  void set_text(std::string t);
  void set_placeholder(std::string p) { placeholder = std::move(p); }
  // What the line shows: its text (bullets when masked), else its placeholder.
  std::string shown() const;
};

// CR LF and lone CR made LF.
std::string line_breaks(std::string_view text);

}  // namespace input

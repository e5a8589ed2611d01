// The input-method protocol: typed and committed text, pre-edit text, and where the caret is.
#include "kit/window.h"

namespace kit {

void Window::commit_text(const std::string& text) {
  App* app = &app_;
  dispatching([&] {
    if (auto* in = focused_input()) in->replace_text(in->marked_range(), text, *this, *app);
  });
}

void Window::preedit(const std::string& text, std::optional<TextRange> selected) {
  App* app = &app_;
  dispatching([&] {
    auto* in = focused_input();
    if (!in) return;
    auto marked = in->marked_range();
    if (text.empty()) {
      if (marked) {
        in->replace_text(marked, "", *this, *app);
        in->unmark(*this, *app);
      }
      return;
    }
    in->replace_and_mark(marked, text, selected, *this, *app);
  });
}

std::optional<Rect> Window::ime_cursor_rect() {
  auto* in = focused_input();
  if (!in) return std::nullopt;
  return in->bounds_for(in->selected_range());
}

std::optional<std::pair<std::string, TextRange>> Window::ime_surrounding() {
  auto* in = focused_input();
  if (!in || in->hints().secret) return std::nullopt;
  return std::make_pair(in->text(), in->selected_range());
}

InputHints Window::ime_hints() {
  auto* in = focused_input();
  return in ? in->hints() : InputHints{};
}

bool Window::ime_enabled() const { return focused_input() != nullptr; }

}  // namespace kit

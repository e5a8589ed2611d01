#include "input/line.h"

#include <algorithm>

namespace input {

kit::Entity<Line> Line::make(kit::App& app) { return app.make_value(Line{}); }

kit::Entity<Line> Line::masked(kit::App& app) {
  Line l;
  l.is_masked = true;
  l.text = hold({}, true);
  return app.make_value(std::move(l));
}

std::shared_ptr<const std::string> Line::hold(std::string s, bool secret) {
  if (!secret) return std::make_shared<const std::string>(std::move(s));
  return std::shared_ptr<const std::string>(new std::string(std::move(s)), [](const std::string* p) {
    auto* owned = const_cast<std::string*>(p);  // made non-const above
    wipe(*owned);
    delete owned;
  });
}

std::string Line::shown() const {
  if (text->empty() && !marked) return placeholder;
  return shows_bullets() ? bullets(*text) : *text;
}

std::size_t Line::to_shown(std::size_t byte) const {
  if (text->empty()) return 0;
  return shows_bullets() ? bullet_offset(*text, byte) : std::min(byte, text->size());
}

std::size_t Line::from_shown(std::size_t byte) const {
  if (text->empty()) return 0;
  return shows_bullets() ? text_offset(*text, byte) : char_floor(*text, byte);
}

kit::TextRange Line::clamp(kit::TextRange r) const {
  std::size_t a = char_floor(*text, r.start), b = char_floor(*text, r.end);
  if (a > b) std::swap(a, b);
  return {a, b};
}

void Line::changed(kit::Context<Line>& cx) { cx.notify(); }

void Line::set_text(std::string t, kit::Context<Line>& cx) {
  std::string next = line_breaks(t);
  if (is_masked) wipe(t);
  const std::size_t end = next.size();
  text = hold(std::move(next), is_masked);
  selected = {end, end};
  reversed = false;
  marked.reset();
  dragging = false;
  changed(cx);
}

std::string Line::take_text(kit::Context<Line>& cx) {
  std::string out = *text;
  text = hold({}, is_masked);
  selected = {0, 0};
  reversed = false;
  marked.reset();
  dragging = false;
  changed(cx);
  return out;
}

void Line::set_placeholder(std::string p, kit::Context<Line>& cx) {
  if (p == placeholder) return;
  placeholder = std::move(p);
  cx.notify();
}

void Line::set_revealed(bool on, kit::Context<Line>& cx) {
  if (revealed == on) return;
  revealed = on;
  cx.notify();
}

void Line::move_cursor_to(std::size_t at, kit::Context<Line>& cx) {
  const std::size_t c = char_floor(*text, at);
  selected = {c, c};
  reversed = false;
  changed(cx);
}

void Line::select(std::size_t a, std::size_t c, kit::Context<Line>& cx) {
  a = char_floor(*text, a);
  c = char_floor(*text, c);
  reversed = c < a;
  selected = reversed ? kit::TextRange{c, a} : kit::TextRange{a, c};
  changed(cx);
}

void Line::move_to(std::size_t at, bool extend, kit::Context<Line>& cx) {
  select(extend ? anchor() : at, at, cx);
}

kit::TextRange Line::splice(std::optional<kit::TextRange> range, std::string_view with) {
  const kit::TextRange r = clamp(range.value_or(marked.value_or(selected)));
  std::string next;
  next.reserve(text->size() - (r.end - r.start) + with.size());
  next.append(*text, 0, r.start);
  next.append(with);
  next.append(*text, r.end, std::string::npos);
  text = hold(std::move(next), is_masked);
  return r;
}

void Line::replace(std::optional<kit::TextRange> range, std::string_view with, kit::Context<Line>& cx) {
  const kit::TextRange r = splice(range, with);
  const std::size_t c = char_floor(*text, r.start + with.size());
  selected = {c, c};
  reversed = false;
  marked.reset();
  changed(cx);
}

void Line::replace_and_mark(std::optional<kit::TextRange> range, std::string_view with,
                            std::optional<kit::TextRange> selected_in, kit::Context<Line>& cx) {
  const kit::TextRange r = splice(range, with);
  const std::size_t end = char_floor(*text, r.start + with.size());
  marked = kit::TextRange{r.start, end};
  const kit::TextRange in = selected_in.value_or(kit::TextRange{with.size(), with.size()});
  // The input method's caret lies within the marked text, on a character boundary.
  auto inside = [&](std::size_t o) { return std::clamp(char_floor(*text, r.start + std::min(o, with.size())), r.start, end); };
  selected = {inside(std::min(in.start, in.end)), inside(std::max(in.start, in.end))};
  reversed = false;
  changed(cx);
}

void Line::unmark(kit::Context<Line>& cx) {
  if (!marked) return;
  marked.reset();
  changed(cx);
}

std::string Line::selected_text() const {
  const kit::TextRange r = clamp(selected);
  return text->substr(r.start, r.end - r.start);
}

}  // namespace input

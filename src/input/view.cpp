#include "input/view.h"

#include <algorithm>

#include "input/keys.h"
#include "input/look.h"
#include "input/runs.h"

namespace input {

namespace {

using Cx = kit::Context<Line>;

// The geometry is current when it shaped what the line shows now.
const kit::Shaped* laid_out(const Line& l) {
  const Geometry& g = *l.geometry;
  if (!g.shaped || g.shaped_text != l.shown()) return nullptr;
  return g.shaped.get();
}

std::optional<std::size_t> hit(const Line& l, kit::Point p) {
  const kit::Shaped* s = laid_out(l);
  if (!s) return std::nullopt;
  if (l.text->empty()) return 0;
  return l.from_shown(s->index_at(p - l.geometry->origin));
}

// The offset one row up (-1) or down (+1) from the caret; none on the first or last row,
// or before the line was laid out.
std::optional<std::size_t> row_step(const Line& l, int dir) {
  const kit::Shaped* s = laid_out(l);
  if (!s || l.text->empty()) return std::nullopt;
  const std::size_t at = l.to_shown(l.caret());
  const kit::Point p = s->position_of(at);
  const float h = s->line_height_at(at);
  const float first = s->position_of(0).y, last = s->position_of(s->shown().size()).y;
  if (dir < 0 && p.y <= first + 0.5f) return std::nullopt;
  if (dir > 0 && p.y >= last - 0.5f) return std::nullopt;
  return l.from_shown(s->index_at({p.x, dir < 0 ? p.y - h / 2 : p.y + h * 1.5f}));
}

// The start or end of the caret's row; the text's ends before layout.
std::size_t row_end(const Line& l, bool end) {
  const kit::Shaped* s = laid_out(l);
  if (!s || l.text->empty()) return end ? l.text->size() : 0;
  const std::size_t at = l.to_shown(l.caret());
  const kit::Point p = s->position_of(at);
  const float h = s->line_height_at(at);
  return l.from_shown(s->index_at({end ? s->size().w + 100 : 0.f, p.y + h / 2}));
}

// A selection a plain line made goes to the X11 primary selection; a masked line's never.
void offer_primary(const Line& l, kit::App& app) {
  if (l.is_masked || l.selected.start == l.selected.end) return;
  app.clipboard().write_primary(l.selected_text());
}

bool has_selection(const Line& l) { return l.selected.start != l.selected.end; }

void erase(Line& l, std::size_t a, std::size_t b, Cx& cx) {
  if (a == b) return;
  l.replace(kit::TextRange{std::min(a, b), std::max(a, b)}, "", cx);
}

void paste(Line& l, Cx& cx) {
  auto item = cx.app().clipboard().read();
  if (!item) return;
  if (item->text) {
    l.replace(std::nullopt, line_breaks(*item->text), cx);
    if (l.is_masked) wipe(*item->text);
  } else if (item->image) {
    cx.emit(Pasted{std::move(*item->image)});
  }
}

class LineInput : public kit::InputHandler {
 public:
  explicit LineInput(kit::Weak<Line> line) : line_(std::move(line)) {}
  std::string text() override {
    auto e = line_.upgrade();
    return e ? e->read().value() : std::string();
  }
  kit::TextRange selected_range() override {
    auto e = line_.upgrade();
    return e ? e->read().selected : kit::TextRange{};
  }
  std::optional<kit::TextRange> marked_range() override {
    auto e = line_.upgrade();
    return e ? e->read().marked : std::nullopt;
  }
  kit::InputHints hints() override {
    auto e = line_.upgrade();
    return kit::InputHints{e && e->read().is_masked};
  }
  void replace_text(std::optional<kit::TextRange> range, const std::string& t, kit::Window&, kit::App&) override {
    line_.update([&](Line& l, Cx& cx) { l.replace(range, t, cx); });
  }
  void replace_and_mark(std::optional<kit::TextRange> range, const std::string& t, std::optional<kit::TextRange> in,
                        kit::Window&, kit::App&) override {
    line_.update([&](Line& l, Cx& cx) { l.replace_and_mark(range, t, in, cx); });
  }
  void unmark(kit::Window&, kit::App&) override {
    line_.update([&](Line& l, Cx& cx) { l.unmark(cx); });
  }
  std::optional<kit::Rect> bounds_for(kit::TextRange range) override {
    auto e = line_.upgrade();
    if (!e) return std::nullopt;
    const Line& l = e->read();
    const kit::Shaped* s = laid_out(l);
    if (!s) return std::nullopt;
    const std::size_t a = l.to_shown(l.clamp(range).start), b = l.to_shown(l.clamp(range).end);
    const kit::Point pa = s->position_of(a), pb = s->position_of(b);
    const kit::Point o = l.geometry->origin;
    const float w = pb.y == pa.y ? std::max(0.f, pb.x - pa.x) : 0.f;
    return kit::Rect{o.x + pa.x, o.y + pa.y, w, s->line_height_at(a)};
  }

 private:
  kit::Weak<Line> line_;
};

// An action of the line: `fn` answers whether it took the key; a declined key goes on to
// the next binding.
template <class A, class F>
void on(kit::Node& n, const kit::Weak<Line>& weak, F fn) {
  n.on_action<A>([weak, fn](const A&, kit::Window& w, kit::App&) {
    bool taken = false;
    weak.update([&](Line& l, Cx& cx) { taken = fn(l, cx); });
    if (!taken) w.propagate();
  });
}

// The caret moved by `to(line)`, the selection extended or collapsed.
template <class A, class To>
void motion(kit::Node& n, const kit::Weak<Line>& weak, bool extend, To to) {
  on<A>(n, weak, [extend, to](Line& l, Cx& cx) {
    l.move_to(to(l), extend, cx);
    if (extend) offer_primary(l, cx.app());
    return true;
  });
}

void bind_actions(kit::Node& n, const kit::Weak<Line>& weak) {
  const auto& T = [](const Line& l) -> std::string_view { return *l.text; };
  on<Submit>(n, weak, [](Line& l, Cx& cx) {
    // Enter while composing commits the composition; it never submits half a word.
    if (l.marked) {
      l.unmark(cx);
    } else {
      cx.emit(Submitted{});
    }
    return true;
  });
  on<Newline>(n, weak, [](Line& l, Cx& cx) {
    l.replace(std::nullopt, "\n", cx);
    return true;
  });
  on<Up>(n, weak, [](Line& l, Cx& cx) {
    auto to = row_step(l, -1);
    if (to) l.move_to(*to, false, cx);
    return to.has_value();
  });
  on<Down>(n, weak, [](Line& l, Cx& cx) {
    auto to = row_step(l, +1);
    if (to) l.move_to(*to, false, cx);
    return to.has_value();
  });
  on<Left>(n, weak, [T](Line& l, Cx& cx) {
    l.move_to(has_selection(l) ? l.selected.start : prev_grapheme(T(l), l.caret()), false, cx);
    return true;
  });
  on<Right>(n, weak, [T](Line& l, Cx& cx) {
    l.move_to(has_selection(l) ? l.selected.end : next_grapheme(T(l), l.caret()), false, cx);
    return true;
  });
  motion<SelectLeft>(n, weak, true, [T](const Line& l) { return prev_grapheme(T(l), l.caret()); });
  motion<SelectRight>(n, weak, true, [T](const Line& l) { return next_grapheme(T(l), l.caret()); });
  // A masked line has no words to step by: its text is not to be told apart by them.
  auto word_left = [T](const Line& l) { return l.shows_bullets() ? 0 : prev_word(T(l), l.caret()); };
  auto word_right = [T](const Line& l) { return l.shows_bullets() ? l.text->size() : next_word(T(l), l.caret()); };
  motion<WordLeft>(n, weak, false, word_left);
  motion<WordRight>(n, weak, false, word_right);
  motion<SelectWordLeft>(n, weak, true, word_left);
  motion<SelectWordRight>(n, weak, true, word_right);
  motion<Home>(n, weak, false, [](const Line& l) { return row_end(l, false); });
  motion<End>(n, weak, false, [](const Line& l) { return row_end(l, true); });
  motion<SelectHome>(n, weak, true, [](const Line& l) { return row_end(l, false); });
  motion<SelectEnd>(n, weak, true, [](const Line& l) { return row_end(l, true); });
  on<Backspace>(n, weak, [T](Line& l, Cx& cx) {
    if (has_selection(l)) {
      erase(l, l.selected.start, l.selected.end, cx);
    } else if (l.text->empty() && !l.marked) {
      cx.emit(Emptied{});
    } else {
      l.unmark(cx);
      erase(l, prev_grapheme(T(l), l.caret()), l.caret(), cx);
    }
    return true;
  });
  on<Delete>(n, weak, [T](Line& l, Cx& cx) {
    if (has_selection(l)) {
      erase(l, l.selected.start, l.selected.end, cx);
    } else {
      l.unmark(cx);
      erase(l, l.caret(), next_grapheme(T(l), l.caret()), cx);
    }
    return true;
  });
  on<DeleteWordLeft>(n, weak, [word_left](Line& l, Cx& cx) {
    if (has_selection(l)) {
      erase(l, l.selected.start, l.selected.end, cx);
    } else {
      erase(l, word_left(l), l.caret(), cx);
    }
    return true;
  });
  on<DeleteWordRight>(n, weak, [word_right](Line& l, Cx& cx) {
    if (has_selection(l)) {
      erase(l, l.selected.start, l.selected.end, cx);
    } else {
      erase(l, l.caret(), word_right(l), cx);
    }
    return true;
  });
  on<SelectAll>(n, weak, [](Line& l, Cx& cx) {
    l.select(0, l.text->size(), cx);
    offer_primary(l, cx.app());
    return true;
  });
  // A masked line's text never leaves it: copy and cut are taken and do nothing.
  on<Copy>(n, weak, [](Line& l, Cx& cx) {
    if (l.is_masked) return true;
    if (!has_selection(l)) return false;  // the window's own copy may act
    cx.app().clipboard().write_text(l.selected_text());
    return true;
  });
  on<Cut>(n, weak, [](Line& l, Cx& cx) {
    if (l.is_masked || !has_selection(l)) return true;
    cx.app().clipboard().write_text(l.selected_text());
    erase(l, l.selected.start, l.selected.end, cx);
    return true;
  });
  on<Paste>(n, weak, [](Line& l, Cx& cx) {
    paste(l, cx);
    return true;
  });
}

void bind_mouse(kit::Node& n, const kit::Weak<Line>& weak) {
  n.on_mouse_down(kit::MouseButton::Left, [weak](const kit::MouseDownEvent& e, kit::Window&, kit::App&) {
    weak.update([&](Line& l, Cx& cx) {
      const std::size_t at = hit(l, e.position).value_or(l.caret());
      l.dragging = true;
      l.drag_words = e.click_count >= 2 && !e.mods.shift;
      if (l.drag_words) {
        const Span w = l.shows_bullets() ? Span{0, l.text->size()} : word_at(*l.text, at);
        l.drag_anchor = w.start;
        l.drag_anchor_end = w.end;
        l.select(w.start, w.end, cx);
      } else {
        l.move_to(at, e.mods.shift, cx);
      }
    });
  });
  n.on_mouse_move([weak](const kit::MouseMoveEvent& e, kit::Window&, kit::App&) {
    if (e.pressed != kit::MouseButton::Left) return;
    weak.update([&](Line& l, Cx& cx) {
      if (!l.dragging) return;
      auto at = hit(l, e.position);
      if (!at) return;
      if (!l.drag_words) {
        if (*at != l.caret()) l.move_to(*at, true, cx);
        return;
      }
      const Span w = l.shows_bullets() ? Span{0, l.text->size()} : word_at(*l.text, *at);
      if (w.start < l.drag_anchor) {
        l.select(l.drag_anchor_end, w.start, cx);
      } else {
        l.select(l.drag_anchor, std::max(w.end, l.drag_anchor_end), cx);
      }
    });
  });
  n.on_mouse_up(kit::MouseButton::Left, [weak](const kit::MouseUpEvent&, kit::Window&, kit::App& app) {
    weak.update([&](Line& l, Cx&) {
      if (!l.dragging) return;
      l.dragging = false;
      offer_primary(l, app);
    });
  });
}

}  // namespace

kit::Node view(const kit::Entity<Line>& line, kit::Window& window, View v) {
  const Line& l = line.read();
  const theme::Palette& p = palette(line.app());
  const auto weak = line.downgrade();
  const bool focused = l.focus.is_focused(window);
  const bool placeholder = l.text->empty() && !l.marked;
  const std::string shown = l.shown();
  // The selection on its colour, the marked text underlined.
  std::vector<Mark> marks;
  if (!placeholder) {
    marks.push_back({l.to_shown(l.selected.start), l.to_shown(l.selected.end), std::nullopt, p.selection, false});
    if (l.marked) marks.push_back({l.to_shown(l.marked->start), l.to_shown(l.marked->end), std::nullopt, std::nullopt, true});
  }
  const auto runs = runs_of(shown.size(), marks);
  Geometry& g = *l.geometry;

  // The caret and the scroll from the shaping this frame lays out (the same width as the
  // last frame, so the text system gives the same shape back).
  std::optional<kit::Rect> caret;
  if (g.width >= 0) {
    auto s = window.text_system().shape(shown, runs, g.style, g.width);
    const std::size_t at = placeholder ? 0 : l.to_shown(l.caret());
    const kit::Point pos = s->position_of(at);
    caret = kit::Rect{pos.x, pos.y, 2, s->line_height_at(at)};
    if (v.max_height) {
      const float seen = *v.max_height;
      float scroll = g.scroll;
      if (caret->y < scroll) scroll = caret->y;
      if (caret->bottom() > scroll + seen) scroll = caret->bottom() - seen;
      g.scroll = std::clamp(scroll, 0.f, std::max(0.f, s->size().h - seen));
    } else {
      g.scroll = 0;
    }
  }

  kit::Window* win = &window;
  std::shared_ptr<Geometry> geo = l.geometry;
  auto text = kit::styled_text(shown, runs)
                  .text_color(placeholder ? p.muted : p.text)
                  .mt(kit::px(-g.scroll))
                  .on_layout([geo, win, shown](const kit::Node& n) {
                    geo->shaped = n.shaped;
                    geo->shaped_text = shown;
                    geo->origin = n.rect.origin();
                    // The caret is placed from the last frame's shaping: only a change of the
                    // shape (not of the colour, as the placeholder gives way) moves it.
                    const bool moved = geo->width != n.rect.w || !kit::shaped_alike(geo->style, n.resolved);
                    geo->width = n.rect.w;
                    geo->style = n.resolved;
                    if (moved) win->request_redraw();
                  });

  kit::Node box = kit::div()
                      .with_id(v.id)
                      .key_context(std::string(CONTEXT))
                      .flex_col()
                      .track_focus(l.focus)
                      .focusable()
                      .input_handler(std::make_shared<LineInput>(weak))
                      .cursor(kit::Cursor::Text)
                      .overflow_hidden()
                      .child(std::move(text));
  if (v.max_height) box.max_h(kit::px(*v.max_height));
  if (focused && caret) {
    box.child(kit::div()
                  .absolute()
                  .left(kit::px(caret->x))
                  .top(kit::px(caret->y - g.scroll))
                  .w(kit::px(caret->w))
                  .h(kit::px(caret->h))
                  .bg(p.accent));
  }
  bind_actions(box, weak);
  bind_mouse(box, weak);
  return box;
}

}  // namespace input

// Elements: the tree a view builds anew for every frame.
//
//   kit::div().with_id("settings back").flex_row().gap(px(8)).p(rems(0.5)).bg(palette.surface)
//       .hover([&](kit::Style& s) { s.background = palette.hover; })
//       .on_click([this](const kit::ClickEvent&, kit::Window& w, kit::App& app) { ... })
//       .child(kit::text("Back"))
//
// Ids are words ("settings back", "pick b-1 3 2"); the state kept for an id (hover, pressed,
// scroll offset, tooltip) belongs to the id's place among its ancestors' ids, so the same id
// under two parents, or twice in one parent, keeps two states.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "kit/geometry.h"
#include "kit/input_hints.h"
#include "kit/keys.h"
#include "kit/style.h"
#include "kit/text.h"

class QPainter;

namespace kit {

class App;
class Window;
class Image;
struct Node;

enum class MouseButton : std::uint8_t { Left, Right, Middle, Back, Forward };

struct MouseDownEvent {
  MouseButton button = MouseButton::Left;
  Point position;
  Modifiers mods;
  int click_count = 1;
};
struct MouseUpEvent {
  MouseButton button = MouseButton::Left;
  Point position;
  Modifiers mods;
  int click_count = 1;
};
struct MouseMoveEvent {
  Point position;
  std::optional<MouseButton> pressed;
  Modifiers mods;
};
struct ScrollWheelEvent {
  Point position;
  Point delta;  // points; positive y scrolls towards the top
  Modifiers mods;
};
struct ClickEvent {
  MouseDownEvent down;
  MouseUpEvent up;
  int click_count() const { return up.click_count; }
};
struct KeyDownEvent {
  Keystroke keystroke;
  bool repeat = false;
};

enum class Phase : std::uint8_t { Capture, Bubble };

// A focus target. The element that tracks a handle is where key dispatch starts while it has
// the focus.
class FocusHandle {
 public:
  FocusHandle();
  // The handle that stands for an element id: the same id gives the same handle, so a
  // control drawn anew every frame keeps the focus it had.
  static FocusHandle named(std::string_view id);
  std::uint64_t id() const { return id_; }
  bool operator==(const FocusHandle&) const = default;
  bool is_focused(const Window& w) const;
  // The focused element is this handle's element or inside it.
  bool contains_focused(const Window& w) const;
  void focus(Window& w) const;

 private:
  std::uint64_t id_;
};

// The input-method and typing protocol of a focused text element. Ranges are byte offsets
// into the element's UTF-8 text.
struct TextRange {
  std::size_t start = 0, end = 0;
  bool operator==(const TextRange&) const = default;
};
class InputHandler {
 public:
  virtual ~InputHandler() = default;
  virtual std::string text() = 0;
  virtual TextRange selected_range() = 0;
  virtual std::optional<TextRange> marked_range() = 0;
  // Typing and committed input: replaces the range (the marked text, else the selection).
  virtual void replace_text(std::optional<TextRange> range, const std::string& text, Window& w, App& app) = 0;
  // Pre-edit text: replaces the range and marks the new text; `selected` is within it.
  virtual void replace_and_mark(std::optional<TextRange> range, const std::string& text,
                                std::optional<TextRange> selected, Window& w, App& app) = 0;
  virtual void unmark(Window& w, App& app) = 0;
  // Where a range is drawn, in window points (the caret rectangle for an empty range).
  virtual std::optional<Rect> bounds_for(TextRange range) = 0;
  virtual InputHints hints() { return {}; }
};

// The scroll state of one scrolled box or list, kept by the view between frames. The offset
// is zero at the top and negative below it; `max_offset` is how far it may go.
class ScrollHandle {
 public:
  ScrollHandle();
  Point offset() const;
  void set_offset(Point p);
  Point max_offset() const;
  void scroll_to_top();
  void scroll_to_end();
  // Brings an item's top to the top of the viewport at the next layout, or `into` points
  // of it above the top: a place held by what is drawn there rather than by a distance.
  void scroll_to_item(std::size_t index, float into = 0);
  // Brings an item wholly into the viewport at the next layout, moving as little as it
  // takes: not at all when it is in view, else its top to the top or its bottom to the
  // bottom (its top when it is taller than the viewport).
  void reveal_item(std::size_t index);
  // The first item whose bounds reach into the viewport, as of the last layout.
  std::optional<std::size_t> first_visible() const;
  // The laid-out bounds (window points) of a child or list item, when laid out last frame.
  std::optional<Rect> bounds_for_item(std::size_t index) const;
  Rect viewport() const;
  std::size_t item_count() const;
  // A virtual list's items changed: `removed` at `at` gave way to `inserted` new ones.
  void splice(std::size_t at, std::size_t removed, std::size_t inserted);
  void reset(std::size_t count);
  bool operator==(const ScrollHandle& o) const { return s_ == o.s_; }

  struct State;
  std::shared_ptr<State> state() const { return s_; }

 private:
  std::shared_ptr<State> s_;
};

using MouseDownHandler = std::function<void(const MouseDownEvent&, Window&, App&)>;
using MouseUpHandler = std::function<void(const MouseUpEvent&, Window&, App&)>;
using MouseMoveHandler = std::function<void(const MouseMoveEvent&, Window&, App&)>;
using WheelHandler = std::function<void(const ScrollWheelEvent&, Window&, App&)>;
using ClickHandler = std::function<void(const ClickEvent&, Window&, App&)>;
using HoverHandler = std::function<void(bool, Window&, App&)>;
using DropHandler = std::function<void(const std::vector<std::string>&, Window&, App&)>;
using KeyDownHandler = std::function<void(const KeyDownEvent&, Window&, App&)>;
using TooltipBuilder = std::function<Node(Window&, App&)>;
using StyleRefine = std::function<void(Style&)>;
using RenderItem = std::function<Node(std::size_t)>;
// A custom painter: the bounds it was laid out at, in window points.
using PaintFn = std::function<void(QPainter&, Rect)>;
using MeasureFn = std::function<Size(float avail_w)>;
// Told where the element was laid out (and, for a text, how it was shaped) before it is
// drawn; for hit tests of text. It must not change what is drawn.
using LayoutFn = std::function<void(const Node&)>;

struct ActionListener {
  std::type_index type;
  Phase phase;
  std::function<void(const ActionBase&, Window&, App&)> fn;
};

// What only some elements carry.
struct NodeExtra {
  std::vector<std::pair<std::optional<MouseButton>, MouseDownHandler>> mouse_down;
  std::vector<std::pair<std::optional<MouseButton>, MouseUpHandler>> mouse_up;
  std::vector<MouseMoveHandler> mouse_move;
  std::vector<WheelHandler> wheel;
  ClickHandler click;
  HoverHandler hover;
  TooltipBuilder tooltip;
  DropHandler drop;
  std::vector<std::pair<Phase, KeyDownHandler>> key_down;
  std::vector<ActionListener> actions;
  std::optional<FocusHandle> focus;
  bool focusable = false;
  std::shared_ptr<InputHandler> input;
  StyleRefine hover_style, active_style, focus_style;
  std::optional<ScrollHandle> scroll;
  std::shared_ptr<const Image> image;
  std::unique_ptr<Node> fallback;
  RenderItem render_item;
  std::size_t item_count = 0;
  PaintFn paint;
  MeasureFn measure;
  LayoutFn on_layout;
  bool occlude = false;
};

struct Node {
  enum class Kind : std::uint8_t { Box, Text, Image, List, Canvas };

  Kind kind = Kind::Box;
  int layer = 0;  // overlays: drawn above lower layers and hit first
  Style style;
  std::string id;
  std::string context;  // the key context its key bindings match in ("Line")
  std::string content;  // a text's UTF-8
  std::vector<TextRun> runs;
  std::vector<Node> children;
  std::unique_ptr<NodeExtra> extras;  // handlers, focus, scroll, picture, ...: made by extra()

  // Filled by the layout.
  Rect rect;  // window points, scroll offsets applied
  std::uint64_t key = 0;  // the id's place among its ancestors' ids; kept state goes by it (0: no id)
  std::shared_ptr<const Shaped> shaped;
  float shaped_for = -1;        // the width `shaped` was asked for
  bool shaped_natural = false;  // `shaped` is the text at its own width
  ResolvedText resolved;
  Size content_size;
  Point content_at;  // a text's top left inside its box (padding and border), as laid out
  std::size_t first_item = 0;  // a list: the index of children[0]
  float baseline = 0;          // from the top of the box, as of its last measure
  // The last measures of the node: the sizes that decided the answer (its own, the room
  // available where its own is not known, the parent's where a percentage needs it; -1 for
  // none) and the size answered. Two, as a flex item is measured for its basis and
  // again at its final main size; a third ask in one layout only measures again.
  struct Memo {
    float fw, fh, aw, ah, pw, ph;
    Size out;
    float baseline;  // as that measure left it
  };
  static constexpr std::uint8_t MEMO_SIZE = 2;
  Memo memo[MEMO_SIZE];
  std::uint8_t memo_count = 0, memo_next = 0;

  NodeExtra& extra() {
    if (!extras) extras = std::make_unique<NodeExtra>();
    return *extras;
  }

#define KIT_SET(NAME, PARAMS, ...) \
  Node& NAME PARAMS& {              \
    __VA_ARGS__;                    \
    return *this;                   \
  }                                 \
  Node&& NAME PARAMS&& {            \
    __VA_ARGS__;                    \
    return std::move(*this);        \
  }

  KIT_SET(with_id, (std::string v), id = std::move(v))
  KIT_SET(key_context, (std::string v), context = std::move(v))
  KIT_SET(child, (Node n), children.push_back(std::move(n)))
  KIT_SET(children_from, (std::vector<Node> ns), for (auto& n : ns) children.push_back(std::move(n)))
  KIT_SET(when, (bool c, const std::function<void(Node&)>& f), if (c) f(*this))
  // layout
  KIT_SET(flex_row, (), style.direction = Direction::Row)
  KIT_SET(flex_col, (), style.direction = Direction::Column)
  KIT_SET(flex_wrap, (), style.wrap = true)
  KIT_SET(grow, (float g = 1), style.grow = g)
  KIT_SET(shrink, (float s = 1), style.shrink = s)
  KIT_SET(flex_none, (), (style.grow = 0, style.shrink = 0))
  KIT_SET(flex_1, (), (style.grow = 1, style.shrink = 1, style.basis = px(0)))
  KIT_SET(basis, (Length l), style.basis = l)
  KIT_SET(gap, (Length l), (style.gap_x = l, style.gap_y = l))
  KIT_SET(gap_x, (Length l), style.gap_x = l)
  KIT_SET(gap_y, (Length l), style.gap_y = l)
  KIT_SET(p, (Length l), style.padding = {l, l, l, l})
  KIT_SET(padding_x, (Length l), (style.padding.left = l, style.padding.right = l))
  KIT_SET(padding_y, (Length l), (style.padding.top = l, style.padding.bottom = l))
  KIT_SET(pt, (Length l), style.padding.top = l)
  KIT_SET(pr, (Length l), style.padding.right = l)
  KIT_SET(pb, (Length l), style.padding.bottom = l)
  KIT_SET(pl, (Length l), style.padding.left = l)
  KIT_SET(m, (Length l), style.margin = {l, l, l, l})
  KIT_SET(mx, (Length l), (style.margin.left = l, style.margin.right = l))
  KIT_SET(my, (Length l), (style.margin.top = l, style.margin.bottom = l))
  KIT_SET(mt, (Length l), style.margin.top = l)
  KIT_SET(mr, (Length l), style.margin.right = l)
  KIT_SET(mb, (Length l), style.margin.bottom = l)
  KIT_SET(ml, (Length l), style.margin.left = l)
  KIT_SET(w, (Length l), style.width = l)
  KIT_SET(h, (Length l), style.height = l)
  KIT_SET(size, (Length l), (style.width = l, style.height = l))
  KIT_SET(w_full, (), style.width = percent(100))
  KIT_SET(h_full, (), style.height = percent(100))
  KIT_SET(size_full, (), (style.width = percent(100), style.height = percent(100)))
  KIT_SET(min_w, (Length l), style.min_w = l)
  KIT_SET(min_h, (Length l), style.min_h = l)
  KIT_SET(max_w, (Length l), style.max_w = l)
  KIT_SET(max_h, (Length l), style.max_h = l)
  KIT_SET(items, (Align a), style.align_items = a)
  KIT_SET(items_center, (), style.align_items = Align::Center)
  KIT_SET(items_start, (), style.align_items = Align::Start)
  KIT_SET(items_end, (), style.align_items = Align::End)
  KIT_SET(items_baseline, (), style.align_items = Align::Baseline)
  KIT_SET(self_align, (Align a), style.align_self = a)
  KIT_SET(justify, (Justify j), style.justify = j)
  KIT_SET(justify_center, (), style.justify = Justify::Center)
  KIT_SET(justify_between, (), style.justify = Justify::SpaceBetween)
  KIT_SET(justify_end, (), style.justify = Justify::End)
  KIT_SET(content_align, (Justify j), style.align_content = j)
  KIT_SET(absolute, (), style.position = Position::Absolute)
  KIT_SET(top, (Length l), style.inset.top = l)
  KIT_SET(right, (Length l), style.inset.right = l)
  KIT_SET(bottom, (Length l), style.inset.bottom = l)
  KIT_SET(left, (Length l), style.inset.left = l)
  KIT_SET(inset, (Length l), style.inset = {l, l, l, l})
  KIT_SET(overflow_hidden, (), (style.overflow_x = Overflow::Hidden, style.overflow_y = Overflow::Hidden))
  KIT_SET(overflow_x_scroll, (), style.overflow_x = Overflow::Scroll)
  KIT_SET(overflow_y_scroll, (), style.overflow_y = Overflow::Scroll)
  KIT_SET(overflow_scroll, (), (style.overflow_x = Overflow::Scroll, style.overflow_y = Overflow::Scroll))
  KIT_SET(track_scroll, (ScrollHandle s), extra().scroll = std::move(s))
  // painting
  KIT_SET(bg, (Color c), style.background = c)
  KIT_SET(border, (float w), style.border = {w, w, w, w})
  KIT_SET(border_t, (float w), style.border.top = w)
  KIT_SET(border_r, (float w), style.border.right = w)
  KIT_SET(border_b, (float w), style.border.bottom = w)
  KIT_SET(border_l, (float w), style.border.left = w)
  KIT_SET(border_color, (Color c), style.border_color = c)
  KIT_SET(rounded, (float r), style.radius = {r, r, r, r})
  KIT_SET(rounded_full, (), style.radius = {9999, 9999, 9999, 9999})
  KIT_SET(corners, (Corners c), style.radius = c)
  KIT_SET(opacity, (float o), style.opacity = o)
  KIT_SET(shadow, (Shadow s), style.shadow = s)
  KIT_SET(cursor, (Cursor c), style.cursor = c)
  KIT_SET(invisible, (), style.visible = false)
  KIT_SET(hover, (StyleRefine f), extra().hover_style = std::move(f))
  KIT_SET(active, (StyleRefine f), extra().active_style = std::move(f))
  // Applied when painting while the element's focus handle has the focus; it changes no
  // layout.
  KIT_SET(focused_style, (StyleRefine f), extra().focus_style = std::move(f))
  KIT_SET(on_layer, (int l), layer = l)
  KIT_SET(occlude, (), extra().occlude = true)
  // text
  KIT_SET(font, (std::string family), style.text.family = std::move(family))
  KIT_SET(text_size, (Length l), style.text.size = l)
  KIT_SET(weight, (int w), style.text.weight = w)
  KIT_SET(italic, (bool v = true), style.text.italic = v)
  KIT_SET(underline, (bool v = true), style.text.underline = v)
  KIT_SET(text_color, (Color c), style.text.color = c)
  KIT_SET(line_height, (Length l), style.text.line_height = l)
  KIT_SET(nowrap, (), style.text.wrap = TextWrap::NoWrap)
  KIT_SET(truncate, (), style.text.wrap = TextWrap::Truncate)
  KIT_SET(text_align, (TextAlign a), style.text.align = a)
  // input
  KIT_SET(on_mouse_down, (MouseButton b, MouseDownHandler f), extra().mouse_down.emplace_back(b, std::move(f)))
  KIT_SET(on_any_mouse_down, (MouseDownHandler f), extra().mouse_down.emplace_back(std::nullopt, std::move(f)))
  KIT_SET(on_mouse_up, (MouseButton b, MouseUpHandler f), extra().mouse_up.emplace_back(b, std::move(f)))
  KIT_SET(on_mouse_move, (MouseMoveHandler f), extra().mouse_move.push_back(std::move(f)))
  KIT_SET(on_scroll_wheel, (WheelHandler f), extra().wheel.push_back(std::move(f)))
  KIT_SET(on_click, (ClickHandler f), extra().click = std::move(f))
  KIT_SET(on_hover, (HoverHandler f), extra().hover = std::move(f))
  KIT_SET(tooltip, (TooltipBuilder f), extra().tooltip = std::move(f))
  KIT_SET(on_drop, (DropHandler f), extra().drop = std::move(f))
  KIT_SET(on_key_down, (KeyDownHandler f), extra().key_down.emplace_back(Phase::Bubble, std::move(f)))
  KIT_SET(capture_key_down, (KeyDownHandler f), extra().key_down.emplace_back(Phase::Capture, std::move(f)))
  KIT_SET(track_focus, (FocusHandle h), extra().focus = h)
  // Clicking the element moves the focus to its handle.
  KIT_SET(focusable, (), extra().focusable = true)
  KIT_SET(input_handler, (std::shared_ptr<InputHandler> h), extra().input = std::move(h))
  KIT_SET(on_layout, (LayoutFn f), extra().on_layout = std::move(f))
#undef KIT_SET

  // Listens to an action dispatched along the focus path; the bubble phase by default.
  template <class A>
  Node&& on_action(std::function<void(const A&, Window&, App&)> f, Phase ph = Phase::Bubble) && {
    add_action<A>(std::move(f), ph);
    return std::move(*this);
  }
  template <class A>
  Node& on_action(std::function<void(const A&, Window&, App&)> f, Phase ph = Phase::Bubble) & {
    add_action<A>(std::move(f), ph);
    return *this;
  }
  template <class A>
  Node&& capture_action(std::function<void(const A&, Window&, App&)> f) && {
    add_action<A>(std::move(f), Phase::Capture);
    return std::move(*this);
  }

 private:
  template <class A>
  void add_action(std::function<void(const A&, Window&, App&)> f, Phase ph) {
    extra().actions.push_back(ActionListener{
        typeid(A), ph, [f = std::move(f)](const ActionBase& a, Window& w, App& app) {
          f(static_cast<const A&>(a), w, app);
        }});
  }
};

inline Node div() { return Node{}; }
inline Node text(std::string s) {
  Node n;
  n.kind = Node::Kind::Text;
  n.content = std::move(s);
  return n;
}
// A text whose stretches have their own colours, weights and underlines.
inline Node styled_text(std::string s, std::vector<TextRun> runs) {
  Node n = text(std::move(s));
  n.runs = std::move(runs);
  return n;
}
// A picture; `fallback` is drawn in its place when it cannot be (no image, or a failed one).
Node img(std::shared_ptr<const Image> image, std::optional<Node> fallback = std::nullopt);
// A list that lays out only the items in view; its state lives in the scroll handle. The
// list itself needs a size from its parent (grow, or a height).
Node list(ScrollHandle handle, std::size_t count, RenderItem render);
// A box drawn by the caller; `measure` gives its size for an available width.
Node canvas(MeasureFn measure, PaintFn paint);

}  // namespace kit

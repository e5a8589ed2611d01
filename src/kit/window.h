// One window: its root view, its frames, focus, key and mouse dispatch, tooltips, drops and
// the input-method protocol.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kit/app.h"
#include "kit/element.h"
#include "kit/text.h"

class QImage;
class QPainter;

namespace kit {

class Window {
 public:
  Window(App& app, WindowHandle handle);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  App& app() { return app_; }
  WindowHandle handle() const { return handle_; }

  Size size() const;
  float scale() const;
  bool full_screen() const;
  bool active() const;
  bool visible() const;
  bool minimized() const;
  Appearance appearance() const { return app_.appearance(); }
  void set_title(const std::string& title);
  void hide();
  void show();
  void raise();
  void activate();
  void minimize();
  void toggle_maximized();
  // The system's move of the window with the pointer (a press on a custom title strip).
  void start_move();
  // Asks the close handler first; a refused close leaves the window open.
  void request_close();

  // Redraw at the next frame; `on_next_frame` runs after the next frame is drawn.
  void request_redraw();
  void on_next_frame(std::function<void(Window&, App&)> fn);
  // `on_frame_shown` runs once the next frame is on the screen: after Qt has painted it, out
  // of the paint, or once the headless driver has drawn it; a window the window system does
  // not expose runs it a second after it was shown. Work the first frame does not show
  // waits for it so.
  void on_frame_shown(std::function<void(Window&, App&)> fn);
  // Told by the platform when a frame has been painted; runs what waited for it.
  void frame_shown();
  bool awaits_frame_shown() const { return !frame_shown_.empty(); }
  // The size of one rem in points; the window's base text size (11 to 20 in cabwright).
  void set_rem_size(float points);
  float rem_size() const { return rem_; }

  Subscription observe_activation(std::function<void(Window&, App&)> fn);
  Subscription observe_appearance(std::function<void(Window&, App&)> fn);
  // The handler answers whether the window may close.
  void on_should_close(std::function<bool(Window&, App&)> fn);

  // Focus.
  const FocusHandle& own_focus() const { return own_focus_; }
  void focus(const FocusHandle& h);
  // Moves the focus after the current update or dispatch (when the window still exists).
  void defer_focus(const FocusHandle& h);
  // Moves the focus to the next (step +1) or previous (-1) focusable element drawn inside
  // the element that tracks `within`, in drawn order and round; from outside them to the
  // first or the last. Answers whether there was one.
  bool step_focus(const FocusHandle& within, int step);
  // Runs the click of the focused element, as a press of it from the keyboard; answers
  // whether it has one.
  bool press_focused();
  void blur();
  std::optional<std::uint64_t> focused() const { return focused_; }
  bool focus_contains(std::uint64_t outer, std::uint64_t inner) const;

  // Inside handlers: stop the dispatch here; keep the element's default (focusing) from
  // happening; or let an action dispatch go on to the next listener and binding.
  void stop_propagation() { stopped_ = true; }
  void prevent_default() { prevented_ = true; }
  void propagate() { propagating_ = true; }
  bool default_prevented() const { return prevented_; }

  // Dispatches an action along the focus path (capture, bubble, then the application);
  // answers whether a listener took it.
  bool dispatch_action(const ActionBase& a);

  // Input from the platform (or the test driver), in window points.
  void mouse_down(const MouseDownEvent& e);
  void mouse_up(const MouseUpEvent& e);
  void mouse_move(const MouseMoveEvent& e);
  void mouse_leave();
  void wheel(const ScrollWheelEvent& e);
  // A key press; answers whether anything took it.
  bool key_down(const KeyDownEvent& e);
  // Text committed or typed outside a key binding.
  void commit_text(const std::string& text);
  void preedit(const std::string& text, std::optional<TextRange> selected);
  std::optional<Rect> ime_cursor_rect();
  // The focused text and its selection, for input methods that read around the caret.
  std::optional<std::pair<std::string, TextRange>> ime_surrounding();
  InputHints ime_hints();
  bool ime_enabled() const;
  bool can_drop(Point p) const;
  bool drop_files(Point p, const std::vector<std::string>& paths);
  void resized();
  void activation_changed(bool active);
  void appearance_changed();
  // The platform asks to close; answers whether it may.
  bool close_requested();

  // Frames.
  void draw();
  bool needs_draw() const { return dirty_; }
  void paint(QPainter& p);
  QImage render_image();
  std::optional<Cursor> cursor() const { return cursor_; }
  std::uint64_t frames() const { return frames_; }

  // The drawn tree.
  const Node* root() const { return root_.get(); }
  // The nth element (in drawing order) with this id, searching the whole drawn tree.
  const Node* find(std::string_view id, std::size_t nth = 0) const;
  std::vector<const Node*> find_all(std::string_view id) const;
  // Ids, key contexts, texts, bounds and colours of the drawn tree, one element a line.
  std::string dump() const;
  std::optional<Point> mouse_position() const { return mouse_; }
  bool tooltip_shown() const { return tooltip_.shown; }
  const Node* tooltip_root() const { return tooltip_node_.get(); }

  TextSystem& text_system() { return *text_; }
  void set_tooltip_delay(Duration d) { tooltip_delay_ = d; }

  // Internal.
  void attach(std::unique_ptr<PlatformWindow> pw) { pw_ = std::move(pw); }
  void set_root(std::function<Node()> render) { render_ = std::move(render); }
  PlatformWindow* platform_window() { return pw_.get(); }

  struct IdState {
    Point scroll;
    bool pressed = false;
    bool hovered = false;
    std::uint64_t seen = 0;
  };
  IdState* state_of(std::uint64_t key);

 private:
  struct Flat {
    const Node* node;
    Rect clip;
    float opacity;
    int parent;  // index in flat_, -1 for the root
  };
  struct Tooltip {
    std::uint64_t key = 0;
    bool shown = false;
    Point at;
    Subscription timer;
  };

  void flatten(const Node& n, int parent, Rect clip, float opacity, int layer_base);
  bool is_pressed(const Node& n) const;
  const Style& style_now(const Flat& f, Style& refined) const;
  void compute_order();
  std::vector<int> hit_path(Point p) const;
  std::vector<const Node*> innermost_first(const std::vector<int>& path) const;
  std::vector<const Node*> focus_path() const;
  // What moving the pointer changed: ids entered and left, whether a hover style is to be
  // drawn or undrawn, and the innermost element under it with a tooltip (0: none).
  struct HoverChange {
    std::vector<std::uint64_t> entered, left;
    bool restyled = false;
    std::uint64_t tip_key = 0;
  };

  void update_hover(bool fire);
  HoverChange track_hover(const std::vector<int>& path);
  void show_cursor(const std::vector<int>& path);
  void wait_for_tooltip(std::uint64_t tip_key);
  void layout_tooltip();
  bool key_listeners(const std::vector<const Node*>& path, const KeyDownEvent& e, Phase phase);
  bool bound_action(const std::vector<const Node*>& path, const KeyDownEvent& e);
  bool type_into_focus(const KeyDownEvent& e);
  bool scroll_by(const std::vector<int>& path, Point delta);
  bool keyboard_scroll(const std::vector<const Node*>& path, const Keystroke& k);
  void notify_observers(Listeners<Window&, App&>& list);
  InputHandler* focused_input() const;
  template <class F>
  void dispatching(F&& f);

  App& app_;
  WindowHandle handle_;
  std::unique_ptr<PlatformWindow> pw_;
  std::function<Node()> render_;
  std::unique_ptr<Node> root_;
  std::unique_ptr<Node> tooltip_node_;
  std::vector<Flat> flat_;
  std::vector<int> order_;
  std::unique_ptr<TextSystem> text_;
  std::unordered_map<std::uint64_t, IdState> states_;
  std::unordered_set<const Node*> hovered_;
  std::vector<std::uint64_t> hovered_keys_;
  std::vector<std::uint64_t> pressed_keys_;
  std::optional<MouseDownEvent> down_;
  std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> focus_parents_;  // focus id -> enclosing focus ids
  std::vector<std::function<void(Window&, App&)>> next_frame_;
  std::vector<std::function<void(Window&, App&)>> frame_shown_;
  Listeners<Window&, App&> activation_observers_, appearance_observers_;
  std::function<bool(Window&, App&)> should_close_;
  FocusHandle own_focus_;
  std::optional<std::uint64_t> focused_;
  std::optional<Point> mouse_;
  std::optional<bool> last_active_;
  std::optional<Cursor> cursor_;
  Tooltip tooltip_;
  Duration tooltip_delay_ = std::chrono::milliseconds(500);
  float rem_ = 16;
  bool dirty_ = true;
  bool stopped_ = false, prevented_ = false, propagating_ = false;
  std::uint64_t frames_ = 0;
  int drawing_ = 0;
};

// A dispatch of input starts with no handler having stopped it, prevented its default or
// let it go on, and runs as one update.
template <class F>
void Window::dispatching(F&& f) {
  stopped_ = false;
  prevented_ = false;
  propagating_ = false;
  app_.batch(std::forward<F>(f));
}

// The root view V has `kit::Node render(kit::Window&, kit::Context<V>&)`.
template <class V>
util::Result<WindowHandle> App::open_window(WindowOptions o, std::function<Entity<V>(Window&, App&)> build) {
  return open_window_erased(std::move(o), [this, build = std::move(build)](Window& w) -> std::function<void()> {
    auto view = build(w, *this);
    w.set_root([view, &w]() -> Node {
      return view.update([&](V& v, Context<V>& cx) { return v.render(w, cx); });
    });
    return [view] {};
  });
}

// Renders a tree outside any window (benchmarks, previews): lays it out at the size and
// paints it into an image.
struct Offscreen {
  static void layout(Node& root, Size size, float rem, TextSystem& text);
};

}  // namespace kit

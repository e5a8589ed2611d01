#include "kit/window.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "kit/image.h"
#include "kit/layout.h"
#include "kit/paint.h"
#include "kit/scroll_state.h"

namespace kit {

namespace {
std::atomic<std::uint64_t> next_focus{1};
}

FocusHandle::FocusHandle() : id_(next_focus.fetch_add(1)) {}
bool FocusHandle::is_focused(const Window& w) const { return w.focused() == id_; }
bool FocusHandle::contains_focused(const Window& w) const {
  auto f = w.focused();
  return f && w.focus_contains(id_, *f);
}
void FocusHandle::focus(Window& w) const { w.focus(*this); }

Window::Window(App& app, WindowHandle handle) : app_(app), handle_(handle), text_(std::make_unique<TextSystem>()) {}

Window::~Window() = default;

Size Window::size() const { return pw_ ? pw_->size() : Size{}; }
float Window::scale() const { return pw_ ? pw_->scale() : 1.f; }
bool Window::full_screen() const { return pw_ && pw_->full_screen(); }
bool Window::active() const { return pw_ && pw_->active(); }
bool Window::visible() const { return pw_ && pw_->visible(); }
bool Window::minimized() const { return pw_ && pw_->minimized(); }
void Window::set_title(const std::string& t) {
  if (pw_) pw_->set_title(t);
}
void Window::hide() {
  if (pw_) pw_->hide();
}
void Window::show() {
  if (pw_) pw_->show();
}
void Window::raise() {
  if (pw_) pw_->raise();
}
void Window::activate() {
  if (pw_) pw_->activate();
}
void Window::minimize() {
  if (pw_) pw_->minimize();
}
void Window::toggle_maximized() {
  if (pw_) pw_->toggle_maximized();
}
void Window::start_move() {
  if (pw_) pw_->start_move();
}

void Window::request_close() { close_requested(); }

bool Window::close_requested() {
  bool ok = true;
  if (should_close_) {
    auto fn = should_close_;
    app_.batch([&] { ok = fn(*this, app_); });
  }
  if (ok) app_.close_window(handle_);
  return ok;
}

void Window::request_redraw() {
  if (!dirty_) {
    dirty_ = true;
    if (pw_) pw_->request_frame();
  }
}

void Window::on_next_frame(std::function<void(Window&, App&)> fn) {
  next_frame_.push_back(std::move(fn));
  request_redraw();
}

void Window::set_rem_size(float points) {
  if (points != rem_) {
    rem_ = points;
    request_redraw();
  }
}

Subscription Window::observe_activation(std::function<void(Window&, App&)> fn) {
  return activation_observers_.add(std::move(fn));
}

Subscription Window::observe_appearance(std::function<void(Window&, App&)> fn) {
  return appearance_observers_.add(std::move(fn));
}

void Window::on_should_close(std::function<bool(Window&, App&)> fn) { should_close_ = std::move(fn); }

void Window::notify_observers(Listeners<Window&, App&>& list) {
  app_.batch([&] { list.call(*this, app_); });
}

// The redraw is asked for before the observers hear it: one of them may close the window,
// which goes as their update ends.
void Window::activation_changed(bool active) {
  // The system may say it more than once (focus and activation events).
  if (last_active_ == active) return;
  last_active_ = active;
  request_redraw();
  notify_observers(activation_observers_);
}

void Window::appearance_changed() {
  request_redraw();
  notify_observers(appearance_observers_);
}

void Window::resized() { request_redraw(); }

void Window::focus(const FocusHandle& h) {
  if (focused_ == h.id()) return;
  focused_ = h.id();
  request_redraw();
  if (pw_) pw_->input_method_changed();
}

void Window::defer_focus(const FocusHandle& h) {
  App* app = &app_;
  WindowHandle wh = handle_;
  app_.defer([app, wh, h] {
    if (auto* w = app->window(wh)) w->focus(h);
  });
}

void Window::blur() {
  focused_.reset();
  request_redraw();
}

bool Window::focus_contains(std::uint64_t outer, std::uint64_t inner) const {
  if (outer == inner) return true;
  auto it = focus_parents_.find(inner);
  if (it == focus_parents_.end()) return false;
  return std::find(it->second.begin(), it->second.end(), outer) != it->second.end();
}

Window::IdState* Window::state_of(std::uint64_t key) {
  if (!key) return nullptr;
  auto& s = states_[key];
  s.seen = frames_;
  return &s;
}

// ---- frames ----

void Window::draw() {
  if (!render_) return;
  ++drawing_;
  dirty_ = false;
  auto next = std::move(next_frame_);
  next_frame_.clear();
  std::unique_ptr<Node> fresh;
  app_.batch([&] { fresh = std::make_unique<Node>(render_()); });
  // The previous tree goes only now: handlers of this frame's events referred to it.
  root_ = std::move(fresh);
  if (!root_->x || !root_->x->focus) root_->extra().focus = own_focus_;
  Size sz = size();
  detail::LayoutCx cx{*text_, rem_, [this](std::uint64_t key) -> Point* {
                        auto* s = state_of(key);
                        return s ? &s->scroll : nullptr;
                      },
                      {}};
  detail::assign_keys(*root_, 0x5eed, cx);
  detail::layout_root(*root_, {0, 0, sz.w, sz.h}, cx);
  flat_.clear();
  focus_parents_.clear();
  flatten(*root_, -1, {0, 0, sz.w, sz.h}, 1.f, 0);
  compute_order();
  // Kept states stay while their element is drawn; new ones are made only when needed.
  if (!states_.empty()) {
    for (auto& f : flat_) {
      if (!f.node->key) continue;
      auto it = states_.find(f.node->key);
      if (it != states_.end()) it->second.seen = frames_;
    }
  }
  std::erase_if(states_, [&](const auto& kv) { return kv.second.seen + 1 < frames_; });
  for (auto& f : flat_)
    if (f.node->x && f.node->x->on_layout) f.node->x->on_layout(*f.node);
  update_hover(false);
  layout_tooltip();
  text_->end_frame();
  ++frames_;
  --drawing_;
  if (!next.empty()) {
    app_.batch([&] {
      for (auto& fn : next) fn(*this, app_);
    });
  }
}

void Window::flatten(const Node& n, int parent, Rect clip, float opacity, int layer) {
  if (!n.style.visible) return;
  int idx = static_cast<int>(flat_.size());
  flat_.push_back({&n, clip, opacity * n.style.opacity, parent});
  (void)layer;
  if (n.x && n.x->focus) {
    std::vector<std::uint64_t> outers;
    for (int p = parent; p >= 0; p = flat_[static_cast<std::size_t>(p)].parent) {
      const Node* pn = flat_[static_cast<std::size_t>(p)].node;
      if (pn->x && pn->x->focus) outers.push_back(pn->x->focus->id());
    }
    focus_parents_[n.x->focus->id()] = std::move(outers);
  }
  Rect inner_clip = clip;
  if (n.style.overflow_x != Overflow::Visible || n.style.overflow_y != Overflow::Visible || n.kind == Node::Kind::List)
    inner_clip = clip.intersect(n.rect);
  float op = opacity * n.style.opacity;
  for (const auto& c : n.children)
    if (c.style.position != Position::Absolute) flatten(c, idx, inner_clip, op, layer);
  for (const auto& c : n.children)
    if (c.style.position == Position::Absolute) flatten(c, idx, inner_clip, op, layer);
  if (n.x && n.x->fallback && !(n.x->image && n.x->image->size().w > 0)) flatten(*n.x->fallback, idx, inner_clip, op, layer);
}

// The drawing order: tree order within a layer, layers upwards. A child's layer is at least
// its parent's.
void Window::compute_order() {
  std::vector<int> layer(flat_.size(), 0);
  bool layered = false;
  for (std::size_t i = 0; i < flat_.size(); ++i) {
    int own = flat_[i].node->layer;
    int up = flat_[i].parent >= 0 ? layer[static_cast<std::size_t>(flat_[i].parent)] : 0;
    layer[i] = std::max(own, up);
    layered = layered || layer[i] != 0;
  }
  order_.resize(flat_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
  if (layered) {
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
      return layer[static_cast<std::size_t>(a)] < layer[static_cast<std::size_t>(b)];
    });
  }
}

std::vector<int> Window::hit_path(Point p) const {
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    const Flat& f = flat_[static_cast<std::size_t>(*it)];
    if (f.opacity <= 0) continue;
    if (f.node->rect.contains(p) && f.clip.contains(p)) {
      std::vector<int> path;
      for (int k = *it; k >= 0; k = flat_[static_cast<std::size_t>(k)].parent) path.push_back(k);
      std::reverse(path.begin(), path.end());
      return path;  // root first
    }
  }
  return {};
}

std::vector<const Node*> Window::focus_path() const {
  std::vector<const Node*> path;
  if (flat_.empty()) return path;
  int at = 0;
  if (focused_) {
    for (std::size_t i = 0; i < flat_.size(); ++i) {
      const Node* n = flat_[i].node;
      if (n->x && n->x->focus && n->x->focus->id() == *focused_) {
        at = static_cast<int>(i);
        break;
      }
    }
  }
  for (int k = at; k >= 0; k = flat_[static_cast<std::size_t>(k)].parent) path.push_back(flat_[static_cast<std::size_t>(k)].node);
  std::reverse(path.begin(), path.end());
  return path;
}

InputHandler* Window::focused_input() const {
  if (!focused_) return nullptr;
  for (const auto& f : flat_) {
    const Node* n = f.node;
    if (n->x && n->x->focus && n->x->focus->id() == *focused_) return n->x->input.get();
  }
  return nullptr;
}

void Window::paint(QPainter& p) {
  if (!root_) return;
  Rect clip{-1, -1, -1, -1};
  for (int i : order_) {
    const Flat& f = flat_[static_cast<std::size_t>(i)];
    const Node& n = *f.node;
    if (!n.rect.intersects(f.clip) && !n.style.shadow) continue;  // out of sight
    bool hovered = hovered_.count(&n) != 0;
    bool pressed = n.key && std::find(pressed_keys_.begin(), pressed_keys_.end(), n.key) != pressed_keys_.end();
    const Style* s = &n.style;
    Style refined;
    bool hover_refine = hovered && n.x && n.x->hover_style;
    bool active_refine = pressed && n.x && n.x->active_style;
    if (hover_refine || active_refine) {
      refined = n.style;
      if (hover_refine) n.x->hover_style(refined);
      if (active_refine) n.x->active_style(refined);
      s = &refined;
    }
    if (n.kind == Node::Kind::Text && !hover_refine) {
      // A hovered ancestor's refinement may recolour the texts inside it.
      for (int k = f.parent; k >= 0; k = flat_[static_cast<std::size_t>(k)].parent) {
        const Node& a = *flat_[static_cast<std::size_t>(k)].node;
        bool ah = a.x && a.x->hover_style && hovered_.count(&a);
        bool ap = a.x && a.x->active_style && a.key &&
                  std::find(pressed_keys_.begin(), pressed_keys_.end(), a.key) != pressed_keys_.end();
        if (!ah && !ap) continue;
        Style as = a.style;
        if (ah) a.x->hover_style(as);
        if (ap) a.x->active_style(as);
        if (as.text.color && as.text.color != a.style.text.color) {
          refined = n.style;
          refined.text.color = as.text.color;
          s = &refined;
        }
        break;
      }
    }
    if (!(f.clip == clip)) {
      clip = f.clip;
      p.setClipRect(QRectF(clip.x, clip.y, clip.w, clip.h));
    }
    detail::paint_node(p, n, *s, f.opacity);
  }
  p.setClipping(false);
  if (tooltip_node_ && tooltip_.shown) {
    // Tooltips paint in tree order above everything.
    std::function<void(const Node&)> walk = [&](const Node& n) {
      if (!n.style.visible) return;
      p.save();
      detail::paint_node(p, n, n.style, n.style.opacity);
      p.restore();
      for (const auto& c : n.children) walk(c);
    };
    walk(*tooltip_node_);
  }
}

QImage Window::render_image() {
  if (dirty_ || !root_) draw();
  Size sz = size();
  float sc = scale();
  QImage img(std::max(1, static_cast<int>(std::lround(sz.w * sc))), std::max(1, static_cast<int>(std::lround(sz.h * sc))),
             QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(sc);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  paint(p);
  p.end();
  return img;
}

// ---- hover and tooltips ----

void Window::update_hover(bool fire) {
  std::unordered_set<const Node*> now;
  std::vector<std::uint64_t> keys;
  const Node* tip = nullptr;
  std::vector<int> path;
  if (mouse_) path = hit_path(*mouse_);
  {
    for (int i : path) {
      const Node* n = flat_[static_cast<std::size_t>(i)].node;
      now.insert(n);
      if (n->key) keys.push_back(n->key);
      if (n->x && n->x->tooltip && n->key) tip = n;
    }
  }
  bool styled_change = false;
  for (const Node* n : now)
    if (!hovered_.count(n) && n->x && n->x->hover_style) styled_change = true;
  for (const Node* n : hovered_)
    if (!now.count(n)) styled_change = true;
  std::vector<std::uint64_t> entered, left;
  for (auto k : keys)
    if (std::find(hovered_keys_.begin(), hovered_keys_.end(), k) == hovered_keys_.end()) entered.push_back(k);
  for (auto k : hovered_keys_)
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) left.push_back(k);
  hovered_ = std::move(now);
  hovered_keys_ = std::move(keys);
  for (auto& [k, s] : states_) s.hovered = std::find(hovered_keys_.begin(), hovered_keys_.end(), k) != hovered_keys_.end();
  // The cursor of the innermost element that asks for one.
  std::optional<Cursor> cur;
  {
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      const Node* n = flat_[static_cast<std::size_t>(*it)].node;
      if (n->style.cursor) {
        cur = n->style.cursor;
        break;
      }
    }
  }
  if (cur != cursor_) {
    cursor_ = cur;
    if (pw_) pw_->set_cursor(cur.value_or(Cursor::Arrow));
  }
  if (!fire) return;
  if (styled_change || !entered.empty() || !left.empty()) request_redraw();
  // Tooltip: the pointer must rest on the element for the delay.
  std::uint64_t tip_key = tip ? tip->key : 0;
  if (tip_key != tooltip_.key) {
    bool was = tooltip_.shown;
    tooltip_ = Tooltip{};
    tooltip_.key = tip_key;
    if (was) request_redraw();
    if (tip_key) {
      App* app = &app_;
      WindowHandle wh = handle_;
      tooltip_.timer = app_.after(tooltip_delay_, [app, wh, tip_key] {
        auto* w = app->window(wh);
        if (!w || w->tooltip_.key != tip_key || !w->mouse_) return;
        w->tooltip_.shown = true;
        w->tooltip_.at = *w->mouse_;
        w->request_redraw();
      });
    }
  }
  auto fire_hover = [&](std::uint64_t k, bool on) {
    for (auto& f : flat_) {
      if (f.node->key == k && f.node->x && f.node->x->hover) {
        auto fn = f.node->x->hover;
        fn(on, *this, app_);
        return;
      }
    }
  };
  for (auto k : left) fire_hover(k, false);
  for (auto k : entered) fire_hover(k, true);
}

void Window::layout_tooltip() {
  tooltip_node_.reset();
  if (!tooltip_.shown) return;
  const Node* target = nullptr;
  for (auto& f : flat_)
    if (f.node->key == tooltip_.key && f.node->x && f.node->x->tooltip) target = f.node;
  if (!target) {
    tooltip_.shown = false;
    return;
  }
  auto build = target->x->tooltip;
  Node wrap = div();
  wrap.style.direction = Direction::Column;
  wrap.style.align_items = Align::Start;
  app_.batch([&] { wrap.children.push_back(build(*this, app_)); });
  Size sz = size();
  detail::LayoutCx cx{*text_, rem_, {}, {}};
  detail::assign_keys(wrap, 0x7001, cx);
  // The tooltip takes its natural size, at most half the window wide, and stays inside it.
  detail::layout_root(wrap, {0, 0, std::max(1.f, sz.w / 2), sz.h}, cx);
  Node inner = std::move(wrap.children.front());
  Size tsz = inner.rect.size();
  float x = std::clamp(tooltip_.at.x, 0.f, std::max(0.f, sz.w - tsz.w));
  float y = tooltip_.at.y + 20;
  if (y + tsz.h > sz.h) y = std::max(0.f, tooltip_.at.y - tsz.h - 4);
  detail::translate(inner, {x - inner.rect.x, y - inner.rect.y});
  tooltip_node_ = std::make_unique<Node>(std::move(inner));
}

// ---- dispatch ----

template <class F>
void Window::dispatching(F&& f) {
  stopped_ = false;
  prevented_ = false;
  propagating_ = false;
  app_.batch(std::forward<F>(f));
}

bool Window::dispatch_action(const ActionBase& a) {
  auto path = focus_path();
  bool taken = false;
  app_.batch([&] {
    auto call = [&](const ActionListener& l) {
      propagating_ = false;
      l.fn(a, *this, app_);
      if (!propagating_) taken = true;
      return taken;
    };
    for (const Node* n : path) {
      if (!n->x) continue;
      for (const auto& l : n->x->actions)
        if (l.type == a.type() && l.phase == Phase::Capture && call(l)) return;
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      const Node* n = *it;
      if (!n->x) continue;
      for (const auto& l : n->x->actions)
        if (l.type == a.type() && l.phase == Phase::Bubble && call(l)) return;
    }
    if (app_.dispatch_app_action(a)) taken = true;
  });
  return taken;
}

bool Window::key_down(const KeyDownEvent& e) {
  bool handled = false;
  App* app = &app_;
  dispatching([&] {
    if (tooltip_.shown) {
      tooltip_.shown = false;
      request_redraw();
    }
    auto path = focus_path();
    for (const Node* n : path) {
      if (!n->x) continue;
      for (const auto& [ph, fn] : n->x->key_down) {
        if (ph != Phase::Capture) continue;
        fn(e, *this, *app);
        if (stopped_) {
          handled = true;
          return;
        }
      }
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      const Node* n = *it;
      if (!n->x) continue;
      for (const auto& [ph, fn] : n->x->key_down) {
        if (ph != Phase::Bubble) continue;
        fn(e, *this, *app);
        if (stopped_) {
          handled = true;
          return;
        }
      }
    }
    std::vector<std::string> contexts;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
      if (!(*it)->context.empty()) contexts.push_back((*it)->context);
    auto bindings = app->keymap().matching(e.keystroke, contexts);
    // Actions are kept alive across the dispatch: a handler may bind keys.
    std::vector<std::shared_ptr<const ActionBase>> actions;
    for (auto* b : bindings) actions.push_back(b->action);
    for (auto& a : actions) {
      if (dispatch_action(*a)) {
        handled = true;
        return;
      }
    }
    const auto& m = e.keystroke.mods;
    if (!e.keystroke.key_char.empty() && !m.control && !m.alt && !m.platform) {
      if (auto* in = focused_input()) {
        in->replace_text(in->marked_range(), e.keystroke.key_char, *this, *app);
        handled = true;
        return;
      }
    }
    if (keyboard_scroll(path, e.keystroke)) handled = true;
  });
  return handled;
}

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
  if (!in) return std::nullopt;
  return std::make_pair(in->text(), in->selected_range());
}

bool Window::ime_enabled() const { return focused_input() != nullptr; }

void Window::mouse_down(const MouseDownEvent& e) {
  App* app = &app_;
  dispatching([&] {
    mouse_ = e.position;
    if (tooltip_.shown) {
      tooltip_.shown = false;
      request_redraw();
    }
    tooltip_.timer.reset();
    auto path = hit_path(e.position);
    for (auto it = path.rbegin(); it != path.rend() && !stopped_; ++it) {
      const Node* n = flat_[static_cast<std::size_t>(*it)].node;
      if (!n->x) continue;
      auto handlers = n->x->mouse_down;
      for (auto& [b, fn] : handlers) {
        if (b && *b != e.button) continue;
        fn(e, *this, *app);
        if (stopped_) break;
      }
    }
    if (!prevented_) {
      for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const Node* n = flat_[static_cast<std::size_t>(*it)].node;
        if (n->x && n->x->focusable && n->x->focus) {
          focus(*n->x->focus);
          break;
        }
      }
    }
    pressed_keys_.clear();
    for (int i : path)
      if (auto k = flat_[static_cast<std::size_t>(i)].node->key) pressed_keys_.push_back(k);
    down_ = e;
    request_redraw();
  });
}

void Window::mouse_up(const MouseUpEvent& e) {
  App* app = &app_;
  dispatching([&] {
    mouse_ = e.position;
    auto path = hit_path(e.position);
    for (auto it = path.rbegin(); it != path.rend() && !stopped_; ++it) {
      const Node* n = flat_[static_cast<std::size_t>(*it)].node;
      if (!n->x) continue;
      auto handlers = n->x->mouse_up;
      for (auto& [b, fn] : handlers) {
        if (b && *b != e.button) continue;
        fn(e, *this, *app);
        if (stopped_) break;
      }
    }
    auto down = down_;
    auto pressed = pressed_keys_;
    pressed_keys_.clear();
    down_.reset();
    request_redraw();
    if (!down || down->button != e.button) return;
    stopped_ = false;
    ClickEvent click{*down, e};
    for (auto it = path.rbegin(); it != path.rend() && !stopped_; ++it) {
      const Node* n = flat_[static_cast<std::size_t>(*it)].node;
      if (!n->x || !n->x->click || !n->key) continue;
      if (std::find(pressed.begin(), pressed.end(), n->key) == pressed.end()) continue;
      auto fn = n->x->click;
      fn(click, *this, *app);
    }
  });
}

void Window::mouse_move(const MouseMoveEvent& e) {
  App* app = &app_;
  dispatching([&] {
    mouse_ = e.position;
    auto path = hit_path(e.position);
    std::vector<const Node*> targets;
    for (auto it = path.rbegin(); it != path.rend(); ++it) targets.push_back(flat_[static_cast<std::size_t>(*it)].node);
    // While a button is held, the pressed elements keep hearing moves (drags).
    if (e.pressed) {
      for (auto& f : flat_)
        if (f.node->key && std::find(pressed_keys_.begin(), pressed_keys_.end(), f.node->key) != pressed_keys_.end() &&
            std::find(targets.begin(), targets.end(), f.node) == targets.end())
          targets.push_back(f.node);
    }
    for (const Node* n : targets) {
      if (stopped_) break;
      if (!n->x) continue;
      auto handlers = n->x->mouse_move;
      for (auto& fn : handlers) {
        fn(e, *this, *app);
        if (stopped_) break;
      }
    }
    update_hover(true);
  });
}

void Window::mouse_leave() {
  dispatching([&] {
    mouse_.reset();
    update_hover(true);
  });
}

bool Window::scroll_by(const std::vector<int>& path, Point delta) {
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const Node* n = flat_[static_cast<std::size_t>(*it)].node;
    bool sy = n->style.overflow_y == Overflow::Scroll, sx = n->style.overflow_x == Overflow::Scroll;
    if (!sx && !sy) continue;
    ScrollHandle::State* hs = n->x && n->x->scroll ? n->x->scroll->state().get() : nullptr;
    if (hs && hs->is_list) {
      if (delta.y == 0) continue;
      bool can = delta.y > 0 ? (hs->offset.y < 0) : (hs->offset.y > -hs->max.y);
      if (!can) continue;
      hs->anchor_off -= delta.y;
      request_redraw();
      return true;
    }
    Point cur, max = n->x && n->x->scroll ? hs->max : Point{};
    Point* kept = nullptr;
    if (hs) {
      cur = hs->offset;
    } else if (n->key) {
      auto* s = state_of(n->key);
      kept = &s->scroll;
      cur = *kept;
      // The largest offset of a box without a handle: its content against its inner size.
      max = {std::max(0.f, n->content_size.w - n->rect.w), std::max(0.f, n->content_size.h - n->rect.h)};
    } else {
      continue;
    }
    Point next = cur;
    if (sy) next.y = std::clamp(cur.y + delta.y, -max.y, 0.f);
    if (sx) next.x = std::clamp(cur.x + (delta.x != 0 ? delta.x : (sy ? 0.f : delta.y)), -max.x, 0.f);
    if (next == cur) continue;
    if (hs) {
      hs->offset = next;
    } else {
      *kept = next;
    }
    request_redraw();
    return true;
  }
  return false;
}

void Window::wheel(const ScrollWheelEvent& e) {
  App* app = &app_;
  dispatching([&] {
    mouse_ = e.position;
    auto path = hit_path(e.position);
    for (auto it = path.rbegin(); it != path.rend() && !stopped_; ++it) {
      const Node* n = flat_[static_cast<std::size_t>(*it)].node;
      if (!n->x) continue;
      auto handlers = n->x->wheel;
      for (auto& fn : handlers) {
        fn(e, *this, *app);
        if (stopped_) break;
      }
    }
    if (!stopped_ && !prevented_) scroll_by(path, e.delta);
  });
}

bool Window::keyboard_scroll(const std::vector<const Node*>& path, const Keystroke& k) {
  if (k.mods.any()) return false;
  float line = 3 * rem_;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const Node* n = *it;
    if (n->style.overflow_y != Overflow::Scroll) continue;
    float page = std::max(line, n->rect.h - line);
    std::vector<int> p;
    for (std::size_t i = 0; i < flat_.size(); ++i)
      if (flat_[i].node == n) {
        for (int q = static_cast<int>(i); q >= 0; q = flat_[static_cast<std::size_t>(q)].parent) p.push_back(q);
        std::reverse(p.begin(), p.end());
        break;
      }
    if (p.empty()) return false;
    if (k.key == "up") return scroll_by(p, {0, line});
    if (k.key == "down") return scroll_by(p, {0, -line});
    if (k.key == "pageup") return scroll_by(p, {0, page});
    if (k.key == "pagedown") return scroll_by(p, {0, -page});
    if (n->x && n->x->scroll) {
      if (k.key == "home") {
        n->x->scroll->scroll_to_top();
        request_redraw();
        return true;
      }
      if (k.key == "end") {
        n->x->scroll->scroll_to_end();
        request_redraw();
        return true;
      }
    }
    return false;
  }
  return false;
}

bool Window::can_drop(Point p) const {
  for (int i : hit_path(p)) {
    const Node* n = flat_[static_cast<std::size_t>(i)].node;
    if (n->x && n->x->drop) return true;
  }
  return false;
}

bool Window::drop_files(Point p, const std::vector<std::string>& paths) {
  bool taken = false;
  App* app = &app_;
  dispatching([&] {
    auto path = hit_path(p);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      const Node* n = flat_[static_cast<std::size_t>(*it)].node;
      if (n->x && n->x->drop) {
        auto fn = n->x->drop;
        fn(paths, *this, *app);
        taken = true;
        return;
      }
    }
  });
  return taken;
}

// ---- the drawn tree ----

namespace {
void collect(const Node& n, std::string_view id, std::vector<const Node*>& out) {
  if (n.id == id) out.push_back(&n);
  for (const auto& c : n.children) collect(c, id, out);
  if (n.x && n.x->fallback) collect(*n.x->fallback, id, out);
}

std::string num(float v) {
  char b[32];
  float r = std::round(v * 10) / 10;
  if (r == std::round(r)) {
    std::snprintf(b, sizeof b, "%d", static_cast<int>(std::lround(r)));
  } else {
    std::snprintf(b, sizeof b, "%.1f", static_cast<double>(r));
  }
  return b;
}

std::string quoted(const std::string& s) {
  std::string o = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      o += '\\';
      o += c;
    } else if (c == '\n') {
      o += "\\n";
    } else {
      o += c;
    }
  }
  return o + "\"";
}

void dump_node(const Node& n, int depth, std::ostringstream& out) {
  if (!n.style.visible) return;
  out << std::string(static_cast<std::size_t>(depth) * 2, ' ');
  switch (n.kind) {
    case Node::Kind::Box: out << "box"; break;
    case Node::Kind::Text: out << "text"; break;
    case Node::Kind::Image: out << "image"; break;
    case Node::Kind::List: out << "list"; break;
    case Node::Kind::Canvas: out << "canvas"; break;
  }
  if (!n.id.empty()) out << " #" << quoted(n.id);
  if (!n.context.empty()) out << " context=" << n.context;
  if (n.kind == Node::Kind::Text) out << " " << quoted(n.shaped ? n.shaped->shown() : n.content);
  const Rect& r = n.rect;
  out << " [" << num(r.x) << "," << num(r.y) << " " << num(r.w) << "x" << num(r.h) << "]";
  if (!n.style.background.transparent()) out << " bg=" << n.style.background.hex();
  if (n.kind == Node::Kind::Text) out << " color=" << n.style.text.color.value_or(n.resolved.color).hex();
  if (n.kind == Node::Kind::List) out << " items=" << n.first_item << "+" << n.children.size();
  if (n.kind == Node::Kind::Image && !(n.x && n.x->image && n.x->image->size().w > 0)) out << " fallback";
  out << "\n";
  for (const auto& c : n.children) dump_node(c, depth + 1, out);
  if (n.x && n.x->fallback && n.kind == Node::Kind::Image && !(n.x->image && n.x->image->size().w > 0))
    dump_node(*n.x->fallback, depth + 1, out);
}
}  // namespace

const Node* Window::find(std::string_view id, std::size_t nth) const {
  auto all = find_all(id);
  return nth < all.size() ? all[nth] : nullptr;
}

std::vector<const Node*> Window::find_all(std::string_view id) const {
  std::vector<const Node*> out;
  if (root_) collect(*root_, id, out);
  return out;
}

std::string Window::dump() const {
  std::ostringstream out;
  if (root_) dump_node(*root_, 0, out);
  if (tooltip_node_ && tooltip_.shown) {
    out << "tooltip\n";
    dump_node(*tooltip_node_, 1, out);
  }
  return out.str();
}

void Offscreen::layout(Node& root, Size size, float rem, TextSystem& text) {
  detail::LayoutCx cx{text, rem, {}, {}};
  detail::assign_keys(root, 0x5eed, cx);
  detail::layout_root(root, {0, 0, size.w, size.h}, cx);
}

}  // namespace kit

// Mouse dispatch along the hit path: presses, clicks, moves, the wheel and scrolling, file drops.
#include "kit/window.h"

#include <algorithm>

#include "kit/scroll_state.h"

namespace kit {

namespace {

// Calls one kind of handler of each target in turn until one stops the event. The handlers
// are copied first: a handler may rebuild the element they belong to.
template <class Handlers, class Call>
void each_handler(const std::vector<const Node*>& targets, Handlers NodeExtra::*kind, const bool& stopped,
                  Call call) {
  for (const Node* n : targets) {
    if (stopped) break;
    if (!n->extras) continue;
    auto handlers = (*n->extras).*kind;
    for (auto& h : handlers) {
      call(h);
      if (stopped) break;
    }
  }
}

// Mouse-down and mouse-up handlers hear their own button, or every one.
template <class Event>
auto for_button(const Event& e, Window& w, App& app) {
  return [&e, &w, &app](auto& handler) {
    auto& [button, fn] = handler;
    if (!button || *button == e.button) fn(e, w, app);
  };
}

}  // namespace

std::vector<const Node*> Window::innermost_first(const std::vector<int>& path) const {
  std::vector<const Node*> nodes;
  for (auto it = path.rbegin(); it != path.rend(); ++it) nodes.push_back(flat_[static_cast<std::size_t>(*it)].node);
  return nodes;
}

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
    each_handler(innermost_first(path), &NodeExtra::mouse_down, stopped_, for_button(e, *this, *app));
    if (!prevented_) {
      for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const Node* n = flat_[static_cast<std::size_t>(*it)].node;
        if (n->extras && n->extras->focusable && n->extras->focus) {
          focus(*n->extras->focus);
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
    each_handler(innermost_first(path), &NodeExtra::mouse_up, stopped_, for_button(e, *this, *app));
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
      if (!n->extras || !n->extras->click || !n->key) continue;
      if (std::find(pressed.begin(), pressed.end(), n->key) == pressed.end()) continue;
      auto fn = n->extras->click;
      fn(click, *this, *app);
    }
  });
}

void Window::mouse_move(const MouseMoveEvent& e) {
  App* app = &app_;
  dispatching([&] {
    mouse_ = e.position;
    auto path = hit_path(e.position);
    std::vector<const Node*> targets = innermost_first(path);
    // While a button is held, the pressed elements keep hearing moves (drags).
    if (e.pressed) {
      for (auto& f : flat_)
        if (f.node->key && std::find(pressed_keys_.begin(), pressed_keys_.end(), f.node->key) != pressed_keys_.end() &&
            std::find(targets.begin(), targets.end(), f.node) == targets.end())
          targets.push_back(f.node);
    }
    each_handler(targets, &NodeExtra::mouse_move, stopped_, [&](auto& fn) { fn(e, *this, *app); });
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
    ScrollHandle::State* hs = n->extras && n->extras->scroll ? n->extras->scroll->state().get() : nullptr;
    if (hs && hs->is_list) {
      if (delta.y == 0) continue;
      bool can = delta.y > 0 ? (hs->offset.y < 0) : (hs->offset.y > -hs->max.y);
      if (!can) continue;
      hs->anchor_off -= delta.y;
      request_redraw();
      return true;
    }
    Point cur, max = n->extras && n->extras->scroll ? hs->max : Point{};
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
    each_handler(innermost_first(path), &NodeExtra::wheel, stopped_, [&](auto& fn) { fn(e, *this, *app); });
    if (!stopped_ && !prevented_) scroll_by(path, e.delta);
  });
}

bool Window::can_drop(Point p) const {
  for (int i : hit_path(p)) {
    const Node* n = flat_[static_cast<std::size_t>(i)].node;
    if (n->extras && n->extras->drop) return true;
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
      if (n->extras && n->extras->drop) {
        auto fn = n->extras->drop;
        fn(paths, *this, *app);
        taken = true;
        return;
      }
    }
  });
  return taken;
}

}  // namespace kit

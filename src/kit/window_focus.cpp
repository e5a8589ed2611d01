// Focus: the focused handle, the handles around it and the path keys travel from it.
#include "kit/window.h"

#include <algorithm>
#include <atomic>

namespace kit {

namespace {
std::atomic<std::uint64_t> next_focus{1};
}

FocusHandle::FocusHandle() : id_(next_focus.fetch_add(1)) {}

FocusHandle FocusHandle::named(std::string_view id) {
  // FNV-1a with the top bit set: the counter's handles never reach it.
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : id) h = (h ^ c) * 1099511628211ull;
  FocusHandle out;
  out.id_ = h | (1ull << 63);
  return out;
}
bool FocusHandle::is_focused(const Window& w) const { return w.focused() == id_; }
bool FocusHandle::contains_focused(const Window& w) const {
  auto f = w.focused();
  return f && w.focus_contains(id_, *f);
}
void FocusHandle::focus(Window& w) const { w.focus(*this); }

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

bool Window::step_focus(const FocusHandle& within, int step) {
  // The focusable elements inside the one that tracks `within`, in drawn order.
  std::vector<const Node*> controls;
  int group = -1;
  std::optional<std::size_t> at;
  for (std::size_t i = 0; i < flat_.size(); ++i) {
    const Node* n = flat_[i].node;
    if (group < 0) {
      if (n->extras && n->extras->focus && n->extras->focus->id() == within.id()) group = static_cast<int>(i);
      continue;
    }
    bool inside = false;
    for (int k = flat_[i].parent; k >= 0; k = flat_[static_cast<std::size_t>(k)].parent) {
      if (k == group) {
        inside = true;
        break;
      }
    }
    if (!inside) break;
    if (!n->extras || !n->extras->focusable || !n->extras->focus) continue;
    if (focused_ && n->extras->focus->id() == *focused_) at = controls.size();
    controls.push_back(n);
  }
  if (controls.empty()) return false;
  const auto count = static_cast<std::ptrdiff_t>(controls.size());
  std::ptrdiff_t next = 0;
  if (at) {
    next = ((static_cast<std::ptrdiff_t>(*at) + step) % count + count) % count;
  } else if (step < 0) {
    next = count - 1;
  }
  focus(*controls[static_cast<std::size_t>(next)]->extras->focus);
  return true;
}

bool Window::press_focused() {
  if (!focused_) return false;
  for (const auto& f : flat_) {
    const Node* n = f.node;
    if (!n->extras || !n->extras->focus || n->extras->focus->id() != *focused_) continue;
    if (!n->extras->click) return false;
    const Point centre{n->rect.x + n->rect.w / 2, n->rect.y + n->rect.h / 2};
    auto fn = n->extras->click;
    fn(ClickEvent{MouseDownEvent{MouseButton::Left, centre, {}, 1}, MouseUpEvent{MouseButton::Left, centre, {}, 1}},
       *this, app_);
    return true;
  }
  return false;
}

std::vector<const Node*> Window::focus_path() const {
  std::vector<const Node*> path;
  if (flat_.empty()) return path;
  int at = 0;
  if (focused_) {
    for (std::size_t i = 0; i < flat_.size(); ++i) {
      const Node* n = flat_[i].node;
      if (n->extras && n->extras->focus && n->extras->focus->id() == *focused_) {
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
    if (n->extras && n->extras->focus && n->extras->focus->id() == *focused_) return n->extras->input.get();
  }
  return nullptr;
}

}  // namespace kit

// Hover and tooltips: what is under the pointer, its cursor, and the tooltip that waits for
// the pointer to rest.
#include "kit/window.h"

#include <algorithm>

#include "kit/layout.h"

namespace kit {

void Window::update_hover(bool fire) {
  std::vector<int> path;
  if (mouse_) path = hit_path(*mouse_);
  HoverChange change = track_hover(path);
  show_cursor(path);
  if (!fire) return;
  if (change.restyled || !change.entered.empty() || !change.left.empty()) request_redraw();
  wait_for_tooltip(change.tip_key);
  auto tell = [&](std::uint64_t k, bool on) {
    for (auto& f : flat_) {
      if (f.node->key == k && f.node->extras && f.node->extras->hover) {
        auto fn = f.node->extras->hover;
        fn(on, *this, app_);
        return;
      }
    }
  };
  for (auto k : change.left) tell(k, false);
  for (auto k : change.entered) tell(k, true);
}

// The elements under the pointer now, against those before.
Window::HoverChange Window::track_hover(const std::vector<int>& path) {
  HoverChange change;
  std::unordered_set<const Node*> now;
  std::vector<std::uint64_t> keys;
  for (int i : path) {
    const Node* n = flat_[static_cast<std::size_t>(i)].node;
    now.insert(n);
    if (n->key) keys.push_back(n->key);
    if (n->extras && n->extras->tooltip && n->key) change.tip_key = n->key;
  }
  for (const Node* n : now)
    if (!hovered_.count(n) && n->extras && n->extras->hover_style) change.restyled = true;
  for (const Node* n : hovered_)
    if (!now.count(n)) change.restyled = true;
  for (auto k : keys)
    if (std::find(hovered_keys_.begin(), hovered_keys_.end(), k) == hovered_keys_.end()) change.entered.push_back(k);
  for (auto k : hovered_keys_)
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) change.left.push_back(k);
  hovered_ = std::move(now);
  hovered_keys_ = std::move(keys);
  for (auto& [k, s] : states_) s.hovered = std::find(hovered_keys_.begin(), hovered_keys_.end(), k) != hovered_keys_.end();
  return change;
}

// The cursor of the innermost element that asks for one.
void Window::show_cursor(const std::vector<int>& path) {
  std::optional<Cursor> cur;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const Node* n = flat_[static_cast<std::size_t>(*it)].node;
    if (n->style.cursor) {
      cur = n->style.cursor;
      break;
    }
  }
  if (cur != cursor_) {
    cursor_ = cur;
    if (pw_) pw_->set_cursor(cur.value_or(Cursor::Arrow));
  }
}

// A tooltip shows once the pointer has rested on its element for the delay; moving to
// another element hides the one shown.
void Window::wait_for_tooltip(std::uint64_t tip_key) {
  if (tip_key == tooltip_.key) return;
  bool was = tooltip_.shown;
  tooltip_ = Tooltip{};
  tooltip_.key = tip_key;
  if (was) request_redraw();
  if (!tip_key) return;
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

void Window::layout_tooltip() {
  tooltip_node_.reset();
  if (!tooltip_.shown) return;
  const Node* target = nullptr;
  for (auto& f : flat_)
    if (f.node->key == tooltip_.key && f.node->extras && f.node->extras->tooltip) target = f.node;
  if (!target) {
    tooltip_.shown = false;
    return;
  }
  auto build = target->extras->tooltip;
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

}  // namespace kit

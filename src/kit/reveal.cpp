#include "kit/reveal.h"

#include <algorithm>
#include <vector>

#include "kit/scroll_state.h"
#include "kit/window.h"

namespace kit {

namespace {

// The boxes from the root down to the element of that id, the element last.
bool path_to(const Node& n, std::string_view id, std::vector<const Node*>& path) {
  if (!n.style.visible) return false;
  path.push_back(&n);
  if (n.id == id) return true;
  for (const auto& c : n.children)
    if (path_to(c, id, path)) return true;
  path.pop_back();
  return false;
}

}  // namespace

float revealing(const Rect& child, const Rect& inner, float offset) {
  const float top = child.y - inner.y;
  const float bottom = top + child.h;
  const float view = -offset;
  if (top < view || child.h > inner.h) return -top;
  if (bottom > view + inner.h) return -(bottom - inner.h);
  return offset;
}

bool reveal(Window& window, std::string_view id) {
  std::vector<const Node*> path;
  if (!window.root() || !path_to(*window.root(), id, path)) return false;
  const Rect r = path.back()->rect;
  for (auto it = path.rbegin() + 1; it != path.rend(); ++it) {
    const Node& box = **it;
    if (box.kind != Node::Kind::Box || box.style.overflow_y != Overflow::Scroll) continue;
    ScrollHandle::State* hs = box.extras && box.extras->scroll ? box.extras->scroll->state().get() : nullptr;
    Point* offset = hs ? &hs->offset : box.key ? &window.state_of(box.key)->scroll : nullptr;
    if (!offset) return true;
    const float max = hs ? hs->max.y : std::max(0.f, box.content_size.h - box.rect.h);
    const Rect unscrolled{r.x, r.y - offset->y, r.w, r.h};
    const float next = std::clamp(revealing(unscrolled, box.rect, offset->y), -max, 0.f);
    if (next != offset->y) {
      offset->y = next;
      window.request_redraw();
    }
    return true;
  }
  return true;
}

}  // namespace kit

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
    // Far enough down to show its foot, never so far that its top goes out.
    float delta = 0;
    if (r.y < box.rect.y) {
      delta = box.rect.y - r.y;
    } else if (r.bottom() > box.rect.bottom()) {
      delta = -std::min(r.bottom() - box.rect.bottom(), r.y - box.rect.y);
    }
    const float next = std::clamp(offset->y + delta, -max, 0.f);
    if (next != offset->y) {
      offset->y = next;
      window.request_redraw();
    }
    return true;
  }
  return true;
}

}  // namespace kit

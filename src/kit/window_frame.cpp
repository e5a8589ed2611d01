// Frames: the tree built, laid out and flattened into drawing order; hit tests; painting.
#include "kit/window.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "kit/image.h"
#include "kit/layout.h"
#include "kit/paint.h"
#include "kit/scroll_state.h"

namespace kit {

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
  if (!root_->extras || !root_->extras->focus) root_->extra().focus = own_focus_;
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
    if (f.node->extras && f.node->extras->on_layout) f.node->extras->on_layout(*f.node);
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
  if (n.extras && n.extras->focus) {
    std::vector<std::uint64_t> outers;
    for (int p = parent; p >= 0; p = flat_[static_cast<std::size_t>(p)].parent) {
      const Node* pn = flat_[static_cast<std::size_t>(p)].node;
      if (pn->extras && pn->extras->focus) outers.push_back(pn->extras->focus->id());
    }
    focus_parents_[n.extras->focus->id()] = std::move(outers);
  }
  Rect inner_clip = clip;
  if (n.style.overflow_x != Overflow::Visible || n.style.overflow_y != Overflow::Visible || n.kind == Node::Kind::List)
    inner_clip = clip.intersect(n.rect);
  float op = opacity * n.style.opacity;
  for (const auto& c : n.children)
    if (c.style.position != Position::Absolute) flatten(c, idx, inner_clip, op, layer);
  for (const auto& c : n.children)
    if (c.style.position == Position::Absolute) flatten(c, idx, inner_clip, op, layer);
  if (n.extras && n.extras->fallback && !(n.extras->image && n.extras->image->size().w > 0))
    flatten(*n.extras->fallback, idx, inner_clip, op, layer);
}

// The drawing order: tree order within a layer, layers upwards. A child's layer is at least
// its parent's.
void Window::compute_order() {
  detail::Pooled<int> kept;
  std::vector<int>& layer = kept.v;
  layer.assign(flat_.size(), 0);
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

namespace {

// Whether an element's own background hides all the window under it: opaque, square and
// laid over the whole of it, on whole device pixels (at a fractional scale its edges would
// be blended with what lies under them).
bool covers(const Node& n, const Style& s, float opacity, Size window, float scale) {
  return opacity >= 1 && s.background.a == 255 && !s.radius.any() && std::floor(scale) == scale &&
         n.rect.x <= 0 && n.rect.y <= 0 && n.rect.right() >= window.w && n.rect.bottom() >= window.h;
}

}  // namespace

void Window::paint(QPainter& p) {
  const Size sz = size();
  // The window's ground, unless the root's own background is drawn over all of it anyway.
  Style root_refined;
  if (flat_.empty() || flat_[0].node != root_.get() ||
      !covers(*root_, style_now(flat_[0], root_refined), flat_[0].opacity, sz, scale())) {
    const bool smooth = p.testRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(0, 0, static_cast<int>(std::ceil(sz.w)), static_cast<int>(std::ceil(sz.h))), Qt::white);
    p.setRenderHint(QPainter::Antialiasing, smooth);
  }
  if (!root_) return;
  Rect clip{-1, -1, -1, -1};
  // Scroll bars go over their layer's content, before a higher layer is drawn.
  detail::Pooled<std::pair<Rect, Rect>> thumbs_kept;
  std::vector<std::pair<Rect, Rect>>& thumbs = thumbs_kept.v;  // thumb, clip
  // The thumb of a scrolled box or list whose content overflows it, as laid out last.
  auto thumb_of = [this](const Node& n) -> std::optional<Rect> {
    const bool scrolls = n.kind == Node::Kind::List || n.style.overflow_y == Overflow::Scroll;
    if (!scrolls) return std::nullopt;
    const Rect box{n.rect.x + n.style.border.left, n.rect.y + n.style.border.top,
                   n.rect.w - n.style.border.left - n.style.border.right,
                   n.rect.h - n.style.border.top - n.style.border.bottom};
    if (n.extras && n.extras->scroll) {
      const auto& st = *n.extras->scroll->state();
      return detail::scroll_thumb(box, st.viewport.h, st.offset.y, st.max.y);
    }
    if (!n.key) return std::nullopt;
    // Looked up, never made: a state made while painting would outlive what it was kept for.
    const auto kept = states_.find(n.key);
    const float offset = kept == states_.end() ? 0.f : kept->second.scroll.y;
    return detail::scroll_thumb(box, n.rect.h, offset, std::max(0.f, n.content_size.h - n.rect.h));
  };
  // The layer each element is drawn in: its own, at least its parent's.
  detail::Pooled<int> layers_kept;
  std::vector<int>& layers = layers_kept.v;
  layers.assign(flat_.size(), 0);
  for (std::size_t i = 0; i < flat_.size(); ++i) {
    const int up = flat_[i].parent >= 0 ? layers[static_cast<std::size_t>(flat_[i].parent)] : 0;
    layers[i] = std::max(flat_[i].node->layer, up);
  }
  int layer = 0;
  auto draw_thumbs = [&] {
    for (const auto& [thumb, within] : thumbs) {
      p.setClipRect(QRectF(within.x, within.y, within.w, within.h));
      detail::paint_scroll_thumb(p, thumb);
    }
    if (!thumbs.empty()) clip = Rect{-1, -1, -1, -1};
    thumbs.clear();
  };
  for (int i : order_) {
    const Flat& f = flat_[static_cast<std::size_t>(i)];
    const Node& n = *f.node;
    if (layers[static_cast<std::size_t>(i)] != layer) {
      draw_thumbs();
      layer = layers[static_cast<std::size_t>(i)];
    }
    if (!n.rect.intersects(f.clip) && !n.style.shadow) continue;  // out of sight
    Style refined;
    const Style& s = style_now(f, refined);
    if (!(f.clip == clip)) {
      clip = f.clip;
      p.setClipRect(QRectF(clip.x, clip.y, clip.w, clip.h));
    }
    detail::paint_node(p, n, s, f.opacity);
    if (auto thumb = thumb_of(n)) thumbs.emplace_back(*thumb, f.clip.intersect(n.rect));
  }
  draw_thumbs();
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

bool Window::is_pressed(const Node& n) const {
  return n.key && std::find(pressed_keys_.begin(), pressed_keys_.end(), n.key) != pressed_keys_.end();
}

// An element's style as drawn now: refined while it is hovered or pressed; a text takes the
// colour a hovered or pressed box around it gives. `refined` holds a changed style.
const Style& Window::style_now(const Flat& f, Style& refined) const {
  const Node& n = *f.node;
  bool hover_refine = n.extras && n.extras->hover_style && hovered_.count(&n) != 0;
  bool active_refine = n.extras && n.extras->active_style && is_pressed(n);
  bool focus_refine = n.extras && n.extras->focus_style && n.extras->focus && focused_ == n.extras->focus->id();
  if (hover_refine || active_refine || focus_refine) {
    refined = n.style;
    if (hover_refine) n.extras->hover_style(refined);
    if (active_refine) n.extras->active_style(refined);
    if (focus_refine) n.extras->focus_style(refined);
  }
  const Style* s = hover_refine || active_refine || focus_refine ? &refined : &n.style;
  if (n.kind != Node::Kind::Text || hover_refine) return *s;
  for (int k = f.parent; k >= 0; k = flat_[static_cast<std::size_t>(k)].parent) {
    const Node& a = *flat_[static_cast<std::size_t>(k)].node;
    bool ah = a.extras && a.extras->hover_style && hovered_.count(&a);
    bool ap = a.extras && a.extras->active_style && is_pressed(a);
    if (!ah && !ap) continue;
    Style as = a.style;
    if (ah) a.extras->hover_style(as);
    if (ap) a.extras->active_style(as);
    if (as.text.color && as.text.color != a.style.text.color) {
      refined = n.style;
      refined.text.color = as.text.color;
      return refined;
    }
    break;
  }
  return *s;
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

void Offscreen::layout(Node& root, Size size, float rem, TextSystem& text) {
  detail::LayoutCx cx{text, rem, {}, {}};
  detail::assign_keys(root, 0x5eed, cx);
  detail::layout_root(root, {0, 0, size.w, size.h}, cx);
}

}  // namespace kit

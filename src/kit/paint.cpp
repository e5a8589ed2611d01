// Painting a laid-out tree with QPainter.
#include "kit/paint.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "kit/image.h"
#include "kit/qcolor.h"

namespace kit::detail {

namespace {

std::uint32_t packed(Color c) {
  return static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
         static_cast<std::uint32_t>(c.b) << 8 | c.a;
}

// Few colours are drawn, but a table that somehow fills is emptied rather than kept growing.
constexpr std::size_t MAX_KEPT_PAINTS = 1024;

}  // namespace

const QPen& pen(Color c, float width, bool mitre) {
  static thread_local std::unordered_map<std::uint64_t, QPen> kept;
  // A width is never negative, so its sign bit is free for the joins.
  const std::uint64_t key = static_cast<std::uint64_t>(packed(c)) << 32 |
                            (std::bit_cast<std::uint32_t>(std::max(0.f, width)) | (mitre ? 0x80000000u : 0u));
  auto it = kept.find(key);
  if (it != kept.end()) return it->second;
  if (kept.size() >= MAX_KEPT_PAINTS) kept.clear();
  QPen made(qcolor(c), width);
  if (mitre) made.setJoinStyle(Qt::MiterJoin);
  return kept.emplace(key, made).first->second;
}

const QBrush& brush(Color c) {
  static thread_local std::unordered_map<std::uint32_t, QBrush> kept;
  auto it = kept.find(packed(c));
  if (it != kept.end()) return it->second;
  if (kept.size() >= MAX_KEPT_PAINTS) kept.clear();
  return kept.emplace(packed(c), QBrush(qcolor(c))).first->second;
}

namespace {

QPainterPath rounded(Rect r, Corners c) {
  QPainterPath path;
  float lim = std::min(r.w, r.h) / 2;
  float tl = std::min(c.top_left, lim), tr = std::min(c.top_right, lim);
  float br = std::min(c.bottom_right, lim), bl = std::min(c.bottom_left, lim);
  if (tl == tr && tr == br && br == bl) {
    path.addRoundedRect(QRectF(r.x, r.y, r.w, r.h), tl, tl);
    return path;
  }
  path.moveTo(r.x + tl, r.y);
  path.lineTo(r.right() - tr, r.y);
  if (tr > 0) path.arcTo(QRectF(r.right() - 2 * tr, r.y, 2 * tr, 2 * tr), 90, -90);
  path.lineTo(r.right(), r.bottom() - br);
  if (br > 0) path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
  path.lineTo(r.x + bl, r.bottom());
  if (bl > 0) path.arcTo(QRectF(r.x, r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
  path.lineTo(r.x, r.y + tl);
  if (tl > 0) path.arcTo(QRectF(r.x, r.y, 2 * tl, 2 * tl), 180, -90);
  path.closeSubpath();
  return path;
}

// Small rounded boxes drawn once and then copied: a path fill with antialiasing costs far
// more than a copy, and a screen of chips and buttons repeats the same few.
struct SpriteKey {
  float w, h, r, bw, scale;
  Color bg, border;
  bool operator==(const SpriteKey&) const = default;
};
struct SpriteHash {
  std::size_t operator()(const SpriteKey& k) const {
    auto f = [](float v) { return std::hash<float>()(v); };
    std::size_t h = f(k.w) * 31 ^ f(k.h) * 17 ^ f(k.r) * 7 ^ f(k.bw) ^ f(k.scale) * 3;
    auto c = [](Color v) { return static_cast<std::size_t>(v.r) << 24 | v.g << 16 | v.b << 8 | v.a; };
    return h ^ (c(k.bg) * 0x9e3779b97f4a7c15ULL) ^ (c(k.border) << 1);
  }
};

const QImage* sprite(const SpriteKey& k, const std::function<void(QPainter&)>& draw) {
  static thread_local std::unordered_map<SpriteKey, QImage, SpriteHash> cache;
  auto it = cache.find(k);
  if (it != cache.end()) return &it->second;
  if (cache.size() > 512) cache.clear();  // a few screens' worth; cleared, as they are cheap to make again
  int pw = static_cast<int>(std::ceil(k.w * k.scale)), ph = static_cast<int>(std::ceil(k.h * k.scale));
  QImage img(std::max(1, pw), std::max(1, ph), QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(k.scale);
  img.fill(Qt::transparent);
  {
    QPainter sp(&img);
    sp.setRenderHint(QPainter::Antialiasing, true);
    draw(sp);
  }
  return &cache.emplace(k, std::move(img)).first->second;
}

bool same_corners(const Corners& c) {
  return c.top_left == c.top_right && c.top_left == c.bottom_left && c.top_left == c.bottom_right;
}

// The radii inside a border of width w.
Corners inside_border(Corners k, float w) {
  k.top_left = std::max(0.f, k.top_left - w / 2);
  k.top_right = std::max(0.f, k.top_right - w / 2);
  k.bottom_left = std::max(0.f, k.bottom_left - w / 2);
  k.bottom_right = std::max(0.f, k.bottom_right - w / 2);
  return k;
}

// A blurred shadow as a few widening rounded boxes, each a share of the colour.
void paint_shadow(QPainter& p, const Rect& r, const Style& s) {
  const Shadow& sh = *s.shadow;
  Rect base{r.x + sh.offset.x - sh.spread, r.y + sh.offset.y - sh.spread, r.w + 2 * sh.spread, r.h + 2 * sh.spread};
  int steps = sh.blur > 0 ? 4 : 1;
  for (int i = steps; i >= 1; --i) {
    float grow = sh.blur * static_cast<float>(i) / static_cast<float>(steps) / 2;
    Rect g{base.x - grow, base.y - grow, base.w + 2 * grow, base.h + 2 * grow};
    Color c = sh.color;
    c.a = static_cast<std::uint8_t>(c.a / steps);
    Corners k = s.radius;
    k.top_left += grow;
    k.top_right += grow;
    k.bottom_left += grow;
    k.bottom_right += grow;
    p.fillPath(rounded(g, k), brush(c));
  }
}

// Sprites are for chips and buttons: up to 256 by 96 device pixels of area, unscaled and
// unrotated; a larger box would fill the cache with big images.
bool spritable(QPainter& p, const Rect& r, qreal scale) {
  return r.w * r.h * scale * scale <= 256 * 96 && r.w > 0 && r.h > 0 && p.transform().isIdentity();
}

void paint_sprite(QPainter& p, const Rect& r, const Style& s, bool bordered, qreal scale) {
  float bw = bordered ? s.border.top : 0;
  SpriteKey key{r.w, r.h, s.radius.top_left, bw, static_cast<float>(scale), s.background,
                bordered ? s.border_color : Color{}};
  const QImage* img = sprite(key, [&](QPainter& sp) {
    float rr = std::min({key.r, key.w / 2, key.h / 2});
    if (bw > 0) {
      sp.setPen(QPen(qcolor(key.border), bw));
    } else {
      sp.setPen(Qt::NoPen);
    }
    sp.setBrush(key.bg.transparent() ? QBrush(Qt::NoBrush) : QBrush(qcolor(key.bg)));
    sp.drawRoundedRect(QRectF(bw / 2, bw / 2, key.w - bw, key.h - bw), std::max(0.f, rr - bw / 2),
                       std::max(0.f, rr - bw / 2));
  });
  p.drawImage(QPointF(r.x, r.y), *img);
}

// A rounded box with one border all round: fill and border in one path.
void paint_rounded_bordered(QPainter& p, const Rect& r, const Style& s) {
  float w = s.border.top;
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(pen(s.border_color, w));
  if (s.background.transparent()) {
    p.setBrush(Qt::NoBrush);
  } else {
    p.setBrush(brush(s.background));
  }
  float rr = std::min({s.radius.top_left, r.w / 2, r.h / 2});
  QRectF in(r.x + w / 2, r.y + w / 2, r.w - w, r.h - w);
  if (same_corners(s.radius)) {
    p.drawRoundedRect(in, std::max(0.f, rr - w / 2), std::max(0.f, rr - w / 2));
  } else {
    p.drawPath(rounded({r.x + w / 2, r.y + w / 2, r.w - w, r.h - w}, inside_border(s.radius, w)));
  }
}

void paint_fill(QPainter& p, const Rect& r, const Style& s, bool round) {
  if (round) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillPath(rounded(r, s.radius), brush(s.background));
  } else {
    p.fillRect(QRectF(r.x, r.y, r.w, r.h), qcolor(s.background));
  }
}

// One width all round is stroked (round where the corners are); sides of their own widths
// are filled one by one.
void paint_border(QPainter& p, const Rect& r, const Style& s, bool round) {
  const auto& b = s.border;
  QColor bc = qcolor(s.border_color);
  if (b.top == b.right && b.right == b.bottom && b.bottom == b.left) {
    float w = b.top;
    p.setRenderHint(QPainter::Antialiasing, round);
    p.setPen(pen(s.border_color, w, true));
    p.setBrush(Qt::NoBrush);
    Rect in{r.x + w / 2, r.y + w / 2, r.w - w, r.h - w};
    p.drawPath(rounded(in, inside_border(s.radius, w)));
  } else {
    if (b.top > 0) p.fillRect(QRectF(r.x, r.y, r.w, b.top), bc);
    if (b.bottom > 0) p.fillRect(QRectF(r.x, r.bottom() - b.bottom, r.w, b.bottom), bc);
    if (b.left > 0) p.fillRect(QRectF(r.x, r.y, b.left, r.h), bc);
    if (b.right > 0) p.fillRect(QRectF(r.right() - b.right, r.y, b.right, r.h), bc);
  }
}

// The box's background and border, by the cheapest way that draws them.
void paint_box(QPainter& p, const Rect& r, const Style& s) {
  const auto& b = s.border;
  bool round = s.radius.any();
  bool uniform =
      b.top > 0 && b.top == b.right && b.right == b.bottom && b.bottom == b.left && !s.border_color.transparent();
  bool no_border = b.top == 0 && b.right == 0 && b.bottom == 0 && b.left == 0;
  qreal scale = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  if (round && same_corners(s.radius) && (uniform || no_border) && spritable(p, r, scale)) {
    paint_sprite(p, r, s, uniform, scale);
    return;
  }
  if (uniform && round) {
    paint_rounded_bordered(p, r, s);
    return;
  }
  if (!s.background.transparent()) paint_fill(p, r, s, round);
  if ((b.top > 0 || b.right > 0 || b.bottom > 0 || b.left > 0) && !s.border_color.transparent())
    paint_border(p, r, s, round);
}

// What a text, an image or a canvas draws inside its box.
void paint_content(QPainter& p, const Node& n, const Style& s) {
  const Rect& r = n.rect;
  switch (n.kind) {
    case Node::Kind::Text:
      if (n.shaped) {
        // Where the layout put the text: its padding resolved against the window's rem and
        // the parent's width, which painting does not know.
        float pl = n.content_at.x, pt = n.content_at.y;
        p.setRenderHint(QPainter::TextAntialiasing, true);
        Color c = s.text.color.value_or(n.resolved.color);
        n.shaped->paint(p, {r.x + pl, r.y + pt}, c, r.w - pl);
      }
      break;
    case Node::Kind::Image:
      if (n.extras && n.extras->image && n.extras->image->size().w > 0) {
        if (s.radius.any()) {
          p.save();
          p.setClipPath(rounded(r, s.radius), Qt::IntersectClip);
          n.extras->image->paint(p, r);
          p.restore();
        } else {
          n.extras->image->paint(p, r);
        }
      }
      break;
    case Node::Kind::Canvas:
      if (n.extras && n.extras->paint) {
        p.save();
        n.extras->paint(p, r);
        p.restore();
      }
      break;
    default:
      break;
  }
}

}  // namespace

void paint_node(QPainter& p, const Node& n, const Style& s, float opacity) {
  if (opacity <= 0) return;
  p.setOpacity(opacity);
  if (s.shadow && !s.shadow->color.transparent()) paint_shadow(p, n.rect, s);
  paint_box(p, n.rect, s);
  paint_content(p, n, s);
}

}  // namespace kit::detail

// The scroll bar of a scrolled box or list: a thumb along its right edge that shows where the
// view stands in the content, drawn while the content overflows the box.
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "kit/paint.h"
#include "kit/qcolor.h"

namespace kit::detail {

namespace {

constexpr float WIDTH = 6;
constexpr float INSET = 2;
constexpr float SHORTEST = 20;

}  // namespace

std::optional<Rect> scroll_thumb(Rect box, float view, float offset, float max) {
  if (max <= 0.5f || view <= 0 || box.h < SHORTEST + 2 * INSET) return std::nullopt;
  const float track = box.h - 2 * INSET;
  const float h = std::clamp(track * view / (view + max), SHORTEST, track);
  const float at = std::clamp(-offset / max, 0.f, 1.f);
  return Rect{box.x + box.w - INSET - WIDTH, box.y + INSET + (track - h) * at, WIDTH, h};
}

void paint_scroll_thumb(QPainter& p, Rect thumb) {
  // A grey that reads on light and dark grounds alike.
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(brush(Color{128, 128, 128, 140}));
  p.drawRoundedRect(QRectF(thumb.x, thumb.y, thumb.w, thumb.h), thumb.w / 2, thumb.w / 2);
  p.restore();
}

}  // namespace kit::detail

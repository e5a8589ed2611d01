// Flex layout: a compact form of the CSS flexible box rules (row and column, grow, shrink,
// basis, wrap, gaps, auto margins, min and max sizes, alignment, absolute children),
// scrolled boxes and virtual lists. An element's automatic minimum size is zero, except for
// a text that does not wrap, which keeps its width.
#include "kit/layout.h"

#include <utility>

#include <algorithm>
#include <bit>
#include <cmath>

#include "kit/image.h"
#include "kit/reveal.h"
#include "kit/scroll_state.h"

namespace kit {

Node img(std::shared_ptr<const Image> image, std::optional<Node> fallback) {
  Node n;
  n.kind = Node::Kind::Image;
  n.extra().image = std::move(image);
  if (fallback) n.extra().fallback = std::make_unique<Node>(std::move(*fallback));
  return n;
}

Node list(ScrollHandle handle, std::size_t count, RenderItem render) {
  Node n;
  n.kind = Node::Kind::List;
  n.style.overflow_y = Overflow::Scroll;
  n.style.direction = Direction::Column;
  auto& x = n.extra();
  x.scroll = std::move(handle);
  x.item_count = count;
  x.render_item = std::move(render);
  return n;
}

Node canvas(MeasureFn measure, PaintFn paint) {
  Node n;
  n.kind = Node::Kind::Canvas;
  n.extra().measure = std::move(measure);
  n.extra().paint = std::move(paint);
  return n;
}

namespace detail {

int IdCounts::next(std::uint64_t base) {
  // A table from the pool comes back empty with the room it had: all of it is used.
  if (slots_.v.empty()) slots_.v.assign(std::bit_floor(std::max<std::size_t>(64, slots_.v.capacity())), Slot{});
  if (2 * (used_ + 1) > slots_.v.size()) grow();
  const std::size_t mask = slots_.v.size() - 1;
  for (std::size_t i = slot_of(base, mask);; i = (i + 1) & mask) {
    Slot& s = slots_.v[i];
    if (s.count == 0) {
      s = {base, 1};
      ++used_;
      return 0;
    }
    if (s.key == base) return s.count++;
  }
}

std::size_t IdCounts::slot_of(std::uint64_t key, std::size_t mask) {
  return static_cast<std::size_t>(key * 0x9e3779b97f4a7c15ULL >> 32) & mask;
}

void IdCounts::grow() {
  std::vector<Slot> old;
  old.swap(slots_.v);
  slots_.v.assign(2 * old.size(), Slot{});
  const std::size_t mask = slots_.v.size() - 1;
  for (const Slot& s : old) {
    if (s.count == 0) continue;
    std::size_t i = slot_of(s.key, mask);
    while (slots_.v[i].count != 0) i = (i + 1) & mask;
    slots_.v[i] = s;
  }
}

namespace {

using Opt = std::optional<float>;
constexpr float NONE = -1;

// An optional size as a memo key.
float memo_key(Opt o) { return o ? std::max(0.f, *o) : NONE; }

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

std::uint64_t hash_str(const std::string& s) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
  return h;
}

struct Engine {
  LayoutCx& cx;

  // A length in points; percentages are of `base`.
  float res(const Length& l, Opt base, float dflt = 0) const { return l.resolve(cx.rem, base).value_or(dflt); }
  Opt res_opt(const Length& l, Opt base) const { return l.resolve(cx.rem, base); }

  // A box's padding plus its border, on each side.
  struct Frame {
    float left, right, top, bottom;
  };
  Frame frame(const Style& s, Opt pw) const {
    return {res(s.padding.left, pw) + s.border.left, res(s.padding.right, pw) + s.border.right,
            res(s.padding.top, pw) + s.border.top, res(s.padding.bottom, pw) + s.border.bottom};
  }

  static float clampf(float v, Opt lo, Opt hi) {
    if (hi) v = std::min(v, *hi);
    if (lo) v = std::max(v, *lo);
    return std::max(0.f, v);
  }

  // ---- measuring: the border-box size for given constraints ----

  // The asks that give one answer share a memo: a size decided by the box or its style makes
  // the room available to it moot, and the parent's size counts only where a percentage of
  // the box's own resolves against it. Without this, every level of a deep tree measures the
  // levels below it once more for each way it is asked.
  void memo_key_of(const Node& n, Opt fw, Opt fh, float aw, float ah, Opt pw, Opt ph, float (&k)[6]) const {
    const Style& s = n.style;
    Opt w = fw;
    if (!w) {
      w = res_opt(s.width, pw);
      if (w) w = clampf(*w, res_opt(s.min_w, pw), res_opt(s.max_w, pw));
    }
    Opt h = fh;
    if (!h) {
      h = res_opt(s.height, ph);
      if (h) h = clampf(*h, res_opt(s.min_h, ph), res_opt(s.max_h, ph));
    }
    auto pct = [](const Length& l) { return l.unit == Length::Unit::Percent; };
    const bool by_pw = pct(s.width) || pct(s.min_w) || pct(s.max_w) || pct(s.padding.left) || pct(s.padding.right) ||
                       pct(s.padding.top) || pct(s.padding.bottom);
    const bool by_ph = pct(s.height) || pct(s.min_h) || pct(s.max_h);
    k[0] = memo_key(w);
    k[1] = memo_key(h);
    k[2] = w ? NONE : aw;
    k[3] = h ? NONE : ah;
    k[4] = by_pw ? memo_key(pw) : NONE;
    k[5] = by_ph ? memo_key(ph) : NONE;
  }

  Size measure(Node& n, Opt fw, Opt fh, float aw, float ah, Opt pw, Opt ph) {
    float k[6];
    memo_key_of(n, fw, fh, aw, ah, pw, ph, k);
    for (int i = 0; i < n.memo_count; ++i) {
      auto& m = n.memo[i];
      if (m.fw == k[0] && m.fh == k[1] && m.aw == k[2] && m.ah == k[3] && m.pw == k[4] && m.ph == k[5]) {
        n.baseline = m.baseline;
        return m.out;
      }
    }
    Size out = measure_uncached(n, fw, fh, aw, ah, pw, ph);
    auto& m = n.memo[n.memo_next];
    m = {k[0], k[1], k[2], k[3], k[4], k[5], out, n.baseline};
    n.memo_next = static_cast<std::uint8_t>((n.memo_next + 1) % Node::MEMO_SIZE);
    n.memo_count = static_cast<std::uint8_t>(std::min<int>(Node::MEMO_SIZE, n.memo_count + 1));
    return out;
  }

  Size measure_uncached(Node& n, Opt fw, Opt fh, float aw, float ah, Opt pw, Opt ph) {
    const Style& s = n.style;
    Frame b = frame(s, pw);
    Opt minw = res_opt(s.min_w, pw), maxw = res_opt(s.max_w, pw);
    Opt minh = res_opt(s.min_h, ph), maxh = res_opt(s.max_h, ph);
    Opt w = fw ? fw : res_opt(s.width, pw);
    Opt h = fh ? fh : res_opt(s.height, ph);
    if (w && !fw) w = clampf(*w, minw, maxw);
    if (h && !fh) h = clampf(*h, minh, maxh);
    if (w && h && n.kind != Node::Kind::Text) return {*w, *h};
    float padw = b.left + b.right, padh = b.top + b.bottom;
    Opt iw = w ? Opt(std::max(0.f, *w - padw)) : std::nullopt;
    Opt ih = h ? Opt(std::max(0.f, *h - padh)) : std::nullopt;
    float aiw = iw ? *iw : std::max(0.f, aw - padw);
    float aih = ih ? *ih : std::max(0.f, ah - padh);
    if (maxw && !iw) aiw = std::min(aiw, std::max(0.f, *maxw - padw));
    Size c = content(n, iw, ih, aiw, aih);
    float ow = w ? *w : clampf(c.w + padw, minw, maxw);
    float oh = h ? *h : clampf(c.h + padh, minh, maxh);
    return {ow, oh};
  }

  // The content size of a node within an inner size (known or available).
  Size content(Node& n, Opt iw, Opt ih, float aiw, float aih) {
    switch (n.kind) {
      case Node::Kind::Text: {
        shape_text(n, iw ? *iw : aiw);
        n.baseline = n.shaped->first_baseline();
        return n.shaped->size();
      }
      case Node::Kind::Image: {
        Size is{0, 0};
        if (n.extras && n.extras->image) is = n.extras->image->size();
        if (is.w <= 0 || is.h <= 0) {
          if (n.extras && n.extras->fallback) {
            Size f = measure(*n.extras->fallback, std::nullopt, std::nullopt, aiw, aih, iw, ih);
            return f;
          }
          return {0, 0};
        }
        if (iw && ih) return {*iw, *ih};
        if (iw) return {*iw, *iw * is.h / is.w};
        if (ih) return {*ih * is.w / is.h, *ih};
        float scale = std::isfinite(aiw) && is.w > aiw ? aiw / is.w : 1.f;
        return {is.w * scale, is.h * scale};
      }
      case Node::Kind::Canvas: {
        if (n.extras && n.extras->measure) {
          Size s = n.extras->measure(iw ? *iw : aiw);
          return {iw ? *iw : s.w, ih ? *ih : s.h};
        }
        return {iw.value_or(0), ih.value_or(0)};
      }
      case Node::Kind::List:
        return {iw.value_or(0), ih.value_or(0)};
      case Node::Kind::Box:
        break;
    }
    return flex(n, iw, ih, aiw, aih, nullptr);
  }

  // ---- a box's children in flex lines ----

  // One child in the flow, its sizes along the box's main axis and across it.
  struct Item {
    Node* n;
    float base, hyp, minm, maxm;  // main sizes of the border box: basis, hypothetical, min, max
    float target;                 // the main size once the free space is shared
    float cross = 0;
    float mm0, mm1, mc0, mc1;  // margins: main start/end, cross start/end
    bool auto_m0, auto_m1, auto_c0, auto_c1;
    bool frozen = false;
    Align align;
    float baseline = 0;
  };

  // The box's axes: the main one along its direction, the cross one across it.
  struct Axes {
    bool row;
    Opt main_def, cross_def;  // the inner sizes, where known
    float main_avail, cross_avail;
    bool scroll_main, scroll_cross;
    float gap_main, gap_cross;
  };

  // One flex line: items [begin, end).
  struct Line {
    std::size_t begin, end;
    float used = 0;      // the main size its items, their margins and the gaps take
    float cross = 0;
    float baseline = 0;  // the deepest first baseline of its baseline-aligned items
  };

  Axes axes_of(const Style& s, Opt iw, Opt ih, float aiw, float aih) const {
    Axes ax;
    ax.row = s.direction == Direction::Row;
    ax.main_def = ax.row ? iw : ih;
    ax.cross_def = ax.row ? ih : iw;
    ax.main_avail = ax.row ? aiw : aih;
    ax.cross_avail = ax.row ? aih : aiw;
    ax.scroll_main = (ax.row ? s.overflow_x : s.overflow_y) == Overflow::Scroll;
    ax.scroll_cross = (ax.row ? s.overflow_y : s.overflow_x) == Overflow::Scroll;
    if (ax.scroll_main) ax.main_avail = UNBOUNDED;
    ax.gap_main = res(ax.row ? s.gap_x : s.gap_y, ax.main_def);
    ax.gap_cross = res(ax.row ? s.gap_y : s.gap_x, ax.cross_def);
    return ax;
  }

  // The room across for an item: the box's cross size less the item's margins.
  static float cross_room(const Axes& ax, const Item& it) {
    if (ax.scroll_cross) return UNBOUNDED;
    return ax.cross_def ? std::max(0.f, *ax.cross_def - it.mc0 - it.mc1) : ax.cross_avail;
  }

  // Lays out the children of a box; with `inner` it also places them there.
  Size flex(Node& n, Opt iw, Opt ih, float aiw, float aih, const Rect* inner) {
    const Style& s = n.style;
    Axes ax = axes_of(s, iw, ih, aiw, aih);
    Pooled<Item> items_pool;
    auto& items = items_pool.v;
    items.reserve(n.children.size());
    for (auto& c : n.children)
      if (c.style.position != Position::Absolute) items.push_back(item_of(c, s, ax, iw, ih));
    Pooled<Line> lines_pool;
    auto& lines = lines_pool.v;
    break_lines(s, ax, items, lines);
    float content_main = 0;
    for (Line& line : lines) {
      share_main(ax, items, line);
      content_main = std::max(content_main, line.used);
      size_cross(ax, iw, ih, items, line);
    }
    if (lines.size() == 1 && ax.cross_def && !ax.scroll_cross) lines[0].cross = *ax.cross_def;
    float content_cross = ax.gap_cross * static_cast<float>(lines.size() - 1);
    for (const Line& line : lines) content_cross += line.cross;
    stretch(ax, items, lines);
    if (!items.empty()) {
      Item& f = items.front();
      n.baseline = f.align == Align::Baseline ? lines[0].baseline : f.mc0 + baseline_of(*f.n);
    }
    Size result = ax.row ? Size{content_main, content_cross} : Size{content_cross, content_main};
    if (!inner) return result;
    place_lines(s, ax, items, lines, content_main, content_cross, *inner, iw, ih);
    place_absolute(n, *inner);
    return result;
  }

  // An item's margins, alignment and main sizes: its basis, clamped to its min and max.
  Item item_of(Node& c, const Style& s, const Axes& ax, Opt iw, Opt ih) {
    const Style& cs = c.style;
    bool row = ax.row;
    Item it{};
    it.n = &c;
    const Edges<Length>& m = cs.margin;
    const Length& ms = row ? m.left : m.top;
    const Length& me = row ? m.right : m.bottom;
    const Length& cs0 = row ? m.top : m.left;
    const Length& cs1 = row ? m.bottom : m.right;
    it.auto_m0 = ms.is_auto();
    it.auto_m1 = me.is_auto();
    it.auto_c0 = cs0.is_auto();
    it.auto_c1 = cs1.is_auto();
    it.mm0 = res(ms, iw);
    it.mm1 = res(me, iw);
    it.mc0 = res(cs0, iw);
    it.mc1 = res(cs1, iw);
    it.align = cs.align_self.value_or(s.align_items);
    if (it.align == Align::Baseline && !row) it.align = Align::Start;
    Opt pw = iw, ph = ih;
    Opt cross_style = res_opt(row ? cs.height : cs.width, ax.cross_def);
    bool stretch = it.align == Align::Stretch && !cross_style && !it.auto_c0 && !it.auto_c1;
    Opt cross_fixed = cross_style;
    if (!cross_fixed && stretch && ax.cross_def && !s.wrap && !ax.scroll_cross)
      cross_fixed = std::max(0.f, *ax.cross_def - it.mc0 - it.mc1);
    float room = cross_room(ax, it);
    Opt basis = res_opt(cs.basis, ax.main_def);
    if (!basis) basis = res_opt(row ? cs.width : cs.height, ax.main_def);
    if (!basis) {
      Size sz = row ? measure(c, std::nullopt, cross_fixed, UNBOUNDED, room, pw, ph)
                    : measure(c, cross_fixed, std::nullopt, room, UNBOUNDED, pw, ph);
      basis = row ? sz.w : sz.h;
    } else if (c.kind == Node::Kind::Box) {
      Frame b = frame(cs, iw);
      basis = std::max(*basis, row ? b.left + b.right : b.top + b.bottom);
    }
    it.base = *basis;
    Opt mn = res_opt(row ? cs.min_w : cs.min_h, ax.main_def);
    Opt mx = res_opt(row ? cs.max_w : cs.max_h, ax.main_def);
    if (!mn && row && c.kind == Node::Kind::Text && c.style.text.wrap == TextWrap::NoWrap) {
      mn = measure(c, std::nullopt, std::nullopt, UNBOUNDED, room, pw, ph).w;
    }
    if (!mn && c.kind == Node::Kind::Box) {
      Frame b = frame(cs, iw);
      mn = row ? b.left + b.right : b.top + b.bottom;
    }
    it.minm = mn.value_or(0);
    it.maxm = mx.value_or(UNBOUNDED);
    it.hyp = std::clamp(it.base, it.minm, std::max(it.minm, it.maxm));
    return it;
  }

  // Lines: a wrapping box with a known main size breaks its items where the next would
  // overflow it; any other box has one line.
  static void break_lines(const Style& s, const Axes& ax, const std::vector<Item>& items, std::vector<Line>& lines) {
    float limit = ax.main_def ? *ax.main_def : ax.main_avail;
    if (!s.wrap || !std::isfinite(limit)) {
      lines.push_back({0, items.size()});
      return;
    }
    std::size_t start = 0;
    float used = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      float outer = items[i].hyp + items[i].mm0 + items[i].mm1;
      if (i > start && used + ax.gap_main + outer > limit + 0.01f) {
        lines.push_back({start, i});
        start = i;
        used = outer;
      } else {
        used += (i > start ? ax.gap_main : 0) + outer;
      }
    }
    lines.push_back({start, items.size()});
  }

  // The main sizes of a line's items: the line's free space shared by grow or shrink.
  static void share_main(const Axes& ax, std::vector<Item>& items, Line& line) {
    std::size_t a = line.begin, e = line.end;
    float gaps = ax.gap_main * static_cast<float>(e > a ? e - a - 1 : 0);
    float sum = 0;
    for (std::size_t i = a; i < e; ++i) sum += items[i].hyp + items[i].mm0 + items[i].mm1;
    sum += gaps;
    float container = ax.main_def ? *ax.main_def
                                  : (std::isfinite(ax.main_avail) && sum > ax.main_avail ? ax.main_avail : sum);
    resolve_flexible(items, a, e, container - sum, ax.scroll_main);
    float used = gaps;
    for (std::size_t i = a; i < e; ++i) used += items[i].target + items[i].mm0 + items[i].mm1;
    line.used = used;
  }

  // The cross sizes of a line's items at their main sizes, and so the line's own.
  void size_cross(const Axes& ax, Opt iw, Opt ih, std::vector<Item>& items, Line& line) {
    bool row = ax.row;
    float maxc = 0, maxa = 0, maxd = 0;  // the tallest item, the deepest ascent and descent
    for (std::size_t i = line.begin; i < line.end; ++i) {
      Item& it = items[i];
      Node& c = *it.n;
      const Style& cs = c.style;
      Opt cross_style = res_opt(row ? cs.height : cs.width, ax.cross_def);
      float room = cross_room(ax, it);
      if (cross_style) {
        it.cross = *cross_style;
      } else {
        Size sz = row ? measure(c, it.target, std::nullopt, it.target, room, iw, ih)
                      : measure(c, std::nullopt, it.target, room, it.target, iw, ih);
        it.cross = row ? sz.h : sz.w;
      }
      Opt mn = res_opt(row ? cs.min_h : cs.min_w, ax.cross_def);
      Opt mx = res_opt(row ? cs.max_h : cs.max_w, ax.cross_def);
      it.cross = clampf(it.cross, mn, mx);
      float outer = it.cross + it.mc0 + it.mc1;
      if (it.align == Align::Baseline) {
        it.baseline = baseline_of(c) + it.mc0;
        maxa = std::max(maxa, it.baseline);
        maxd = std::max(maxd, outer - it.baseline);
      } else {
        maxc = std::max(maxc, outer);
      }
    }
    line.cross = std::max(maxc, maxa + maxd);
    line.baseline = maxa;
  }

  // Stretch: items aligned to stretch, with no cross size of their own, fill their line.
  void stretch(const Axes& ax, std::vector<Item>& items, const std::vector<Line>& lines) const {
    bool row = ax.row;
    for (const Line& line : lines) {
      for (std::size_t i = line.begin; i < line.end; ++i) {
        Item& it = items[i];
        const Style& cs = it.n->style;
        bool has_cross = res_opt(row ? cs.height : cs.width, ax.cross_def).has_value();
        if (it.align == Align::Stretch && !has_cross && !it.auto_c0 && !it.auto_c1) {
          Opt mn = res_opt(row ? cs.min_h : cs.min_w, ax.cross_def);
          Opt mx = res_opt(row ? cs.max_h : cs.max_w, ax.cross_def);
          it.cross = clampf(line.cross - it.mc0 - it.mc1, mn, mx);
        }
      }
    }
  }

  // Placing: the lines across the box (align-content), then each line's items along it
  // (auto margins, else justify) and across it (their alignment).
  void place_lines(const Style& s, const Axes& ax, std::vector<Item>& items, const std::vector<Line>& lines,
                   float content_main, float content_cross, const Rect& inner, Opt iw, Opt ih) {
    float cross_total = ax.cross_def ? *ax.cross_def : content_cross;
    if (ax.scroll_cross) cross_total = std::max(cross_total, content_cross);
    float cpos = 0, cgap = ax.gap_cross;
    if (lines.size() > 1 || s.wrap) spread(s.align_content, cross_total - content_cross, lines.size(), cpos, cgap);
    float main_total = ax.main_def ? *ax.main_def : content_main;
    for (const Line& line : lines) {
      float pos = 0, gap = ax.gap_main;
      justify_line(s.justify, main_total - line.used, items, line, pos, gap);
      for (std::size_t i = line.begin; i < line.end; ++i) {
        Item& it = items[i];
        pos += it.mm0;
        float c = cross_position(it, line, cpos);
        Rect r = ax.row ? Rect{inner.x + pos, inner.y + c, it.target, it.cross}
                        : Rect{inner.x + c, inner.y + pos, it.cross, it.target};
        place(*it.n, r, iw, ih);
        pos += it.target + it.mm1 + gap;
      }
      cpos += line.cross + cgap;
    }
  }

  // Where the first of `count` things starts and how much wider the gaps between them get,
  // for free space shared as `how` says.
  static void spread(Justify how, float free, std::size_t count, float& start, float& gap) {
    switch (how) {
      case Justify::Start: break;
      case Justify::Center: start = free / 2; break;
      case Justify::End: start = free; break;
      case Justify::SpaceBetween:
        if (count > 1 && free > 0) gap += free / static_cast<float>(count - 1);
        break;
      case Justify::SpaceAround:
        if (count > 0 && free > 0) {
          gap += free / static_cast<float>(count);
          start = free / static_cast<float>(count) / 2;
        }
        break;
    }
  }

  // A line's free main space goes to its auto margins, else as the box justifies.
  static void justify_line(Justify how, float free, std::vector<Item>& items, const Line& line, float& pos,
                           float& gap) {
    int autos = 0;
    for (std::size_t i = line.begin; i < line.end; ++i) autos += items[i].auto_m0 + items[i].auto_m1;
    if (autos > 0 && free > 0) {
      float each = free / static_cast<float>(autos);
      for (std::size_t i = line.begin; i < line.end; ++i) {
        if (items[i].auto_m0) items[i].mm0 += each;
        if (items[i].auto_m1) items[i].mm1 += each;
      }
    } else if (free > 0 || how == Justify::Center || how == Justify::End) {
      spread(how, free, line.end - line.begin, pos, gap);
    }
  }

  // Where across the box an item's border box starts: by its auto margins, else as it aligns.
  static float cross_position(const Item& it, const Line& line, float cpos) {
    float room = line.cross - it.cross - it.mc0 - it.mc1;
    float c = cpos + it.mc0;
    if (it.auto_c0 && it.auto_c1) return c + room / 2;
    if (it.auto_c0) return c + room;
    if (it.auto_c1) return c;
    switch (it.align) {
      case Align::Center: return c + room / 2;
      case Align::End: return c + room;
      case Align::Baseline: return cpos + line.baseline - it.baseline + it.mc0;
      default: return c;
    }
  }

  // Absolutely placed children, by their insets against the padding box.
  void place_absolute(Node& n, const Rect& inner) {
    const Style& s = n.style;
    Frame b = frame(s, std::nullopt);
    Rect pb{inner.x - (b.left - s.border.left), inner.y - (b.top - s.border.top),
            inner.w + (b.left - s.border.left) + (b.right - s.border.right),
            inner.h + (b.top - s.border.top) + (b.bottom - s.border.bottom)};
    for (auto& c : n.children) {
      if (c.style.position != Position::Absolute) continue;
      const Style& cs = c.style;
      Opt l = res_opt(cs.inset.left, pb.w), r = res_opt(cs.inset.right, pb.w);
      Opt t = res_opt(cs.inset.top, pb.h), bo = res_opt(cs.inset.bottom, pb.h);
      Opt w = res_opt(cs.width, pb.w), h = res_opt(cs.height, pb.h);
      if (!w && l && r) w = std::max(0.f, pb.w - *l - *r);
      if (!h && t && bo) h = std::max(0.f, pb.h - *t - *bo);
      Size sz = measure(c, w, h, w ? *w : pb.w, h ? *h : pb.h, pb.w, pb.h);
      float x = l ? pb.x + *l : r ? pb.right() - *r - sz.w : pb.x;
      float y = t ? pb.y + *t : bo ? pb.bottom() - *bo - sz.h : pb.y;
      x += res(cs.margin.left, pb.w);
      y += res(cs.margin.top, pb.w);
      place(c, {x, y, sz.w, sz.h}, pb.w, pb.h);
    }
  }

  static float baseline_of(const Node& c) { return c.baseline; }

  // A text keeps its last shape while the width asked for gives the same one.
  void shape_text(Node& n, float width) {
    if (n.shaped) {
      if (width == n.shaped_for) return;
      if (n.shaped_natural && width + 0.01f >= n.shaped->size().w) return;
    } else {
      n.resolved = resolve_text(n.style.text, cx.rem);
    }
    n.shaped = cx.text.shape(n.content, n.runs, n.resolved, width, &n.shaped_natural);
    n.shaped_for = width;
  }

  static void resolve_flexible(std::vector<Item>& items, std::size_t a, std::size_t e, float free, bool no_shrink) {
    for (std::size_t i = a; i < e; ++i) {
      items[i].target = items[i].hyp;
      items[i].frozen = false;
    }
    if (std::abs(free) < 0.001f || (free < 0 && no_shrink)) return;
    bool grow = free > 0;
    for (std::size_t i = a; i < e; ++i) {
      Item& it = items[i];
      float f = grow ? it.n->style.grow : it.n->style.shrink;
      if (f <= 0 || (grow && it.base > it.hyp) || (!grow && it.base < it.hyp)) it.frozen = true;
    }
    // Each round freezes the items that broke their min or max; eight settle any line a
    // window draws, and a line that needs more keeps the last round's sizes.
    constexpr int MAX_ROUNDS = 8;
    for (int round = 0; round < MAX_ROUNDS; ++round) {
      float used = 0, factors = 0;
      for (std::size_t i = a; i < e; ++i) {
        Item& it = items[i];
        if (it.frozen) {
          used += it.target + it.mm0 + it.mm1;
        } else {
          used += it.base + it.mm0 + it.mm1;
          factors += grow ? it.n->style.grow : it.n->style.shrink * it.base;
        }
      }
      float total = 0;
      for (std::size_t i = a; i < e; ++i) total += items[i].hyp + items[i].mm0 + items[i].mm1;
      float remaining = free + total - used;
      if (factors <= 0) break;
      if (grow && factors < 1) remaining *= factors;  // grow factors below one take a share
      float violation = 0;
      for (std::size_t i = a; i < e; ++i) {
        Item& it = items[i];
        if (it.frozen) continue;
        float f = grow ? it.n->style.grow : it.n->style.shrink * it.base;
        float t = it.base + remaining * f / factors;
        float c = std::clamp(t, it.minm, std::max(it.minm, it.maxm));
        violation += c - t;
        it.target = c;
      }
      bool any = false;
      for (std::size_t i = a; i < e; ++i) {
        Item& it = items[i];
        if (it.frozen) continue;
        float f = grow ? it.n->style.grow : it.n->style.shrink * it.base;
        float t = it.base + remaining * f / factors;
        bool clamped = std::abs(it.target - t) > 0.001f;
        if (std::abs(violation) < 0.001f || (violation > 0 && clamped && it.target > t) ||
            (violation < 0 && clamped && it.target < t)) {
          it.frozen = true;
          any = true;
        }
      }
      if (std::abs(violation) < 0.001f || !any) break;
    }
  }

  // ---- placing: a node at its final border box ----
  void place(Node& n, Rect r, Opt pw, Opt ph) {
    n.rect = r;
    const Style& s = n.style;
    Frame b = frame(s, pw);
    (void)ph;
    Rect inner{r.x + b.left, r.y + b.top, std::max(0.f, r.w - b.left - b.right), std::max(0.f, r.h - b.top - b.bottom)};
    switch (n.kind) {
      case Node::Kind::Text: {
        shape_text(n, inner.w + 0.5f);
        n.baseline = b.top + n.shaped->first_baseline();
        n.content_size = n.shaped->size();
        n.content_at = {b.left, b.top};
        return;
      }
      case Node::Kind::Image: {
        bool ok = n.extras && n.extras->image && n.extras->image->size().w > 0;
        if (!ok && n.extras && n.extras->fallback) {
          measure(*n.extras->fallback, inner.w, inner.h, inner.w, inner.h, inner.w, inner.h);
          place(*n.extras->fallback, inner, inner.w, inner.h);
        }
        return;
      }
      case Node::Kind::Canvas:
        return;
      case Node::Kind::List:
        place_list(n, inner);
        return;
      case Node::Kind::Box:
        break;
    }
    bool scrolls = s.overflow_x == Overflow::Scroll || s.overflow_y == Overflow::Scroll;
    Size c = flex(n, inner.w, inner.h, inner.w, inner.h, &inner);
    if (scrolls) scroll_box(n, inner, c);
  }

  // A scrolled box: its children moved by its offset (from its handle, else the state kept
  // for its id), clamped to how far its content reaches past its inner box.
  void scroll_box(Node& n, const Rect& inner, Size placed) {
    const Style& s = n.style;
    // The extent of what was placed, from the inner origin.
    float ext_w = placed.w, ext_h = placed.h;
    for (auto& ch : n.children) {
      ext_w = std::max(ext_w, ch.rect.right() - inner.x + res(ch.style.margin.right, inner.w));
      ext_h = std::max(ext_h, ch.rect.bottom() - inner.y + res(ch.style.margin.bottom, inner.w));
    }
    n.content_size = {ext_w, ext_h};
    Point max{s.overflow_x == Overflow::Scroll ? std::max(0.f, ext_w - inner.w) : 0.f,
              s.overflow_y == Overflow::Scroll ? std::max(0.f, ext_h - inner.h) : 0.f};
    ScrollHandle::State* hs = n.extras && n.extras->scroll ? n.extras->scroll->state().get() : nullptr;
    Point* kept = nullptr;
    if (!hs && n.key && cx.scroll_of) kept = cx.scroll_of(n.key);
    Point off = hs ? hs->offset : kept ? *kept : Point{};
    if (hs) {
      if (hs->to_item && *hs->to_item < n.children.size()) {
        const Rect& cr = n.children[*hs->to_item].rect;
        off.y = -(cr.y - inner.y) - hs->to_item_into;
        off.x = max.x > 0 ? -(cr.x - inner.x) : off.x;
      }
      if (hs->to_end) off.y = -max.y;
      if (hs->reveal && *hs->reveal < n.children.size()) off.y = revealing(n.children[*hs->reveal].rect, inner, off.y);
      hs->reveal.reset();
      hs->to_item.reset();
      hs->to_end = false;
    }
    off.x = std::clamp(off.x, -max.x, 0.f);
    off.y = std::clamp(off.y, -max.y, 0.f);
    if (off.x != 0 || off.y != 0) {
      for (auto& ch : n.children) translate(ch, off);
    }
    if (hs) {
      hs->offset = off;
      hs->max = max;
      hs->viewport = inner;
      hs->is_list = false;
      hs->first_index = 0;
      hs->items.clear();
      for (auto& ch : n.children) hs->items.push_back(ch.rect);
      hs->count = n.children.size();
    } else if (kept) {
      *kept = off;
    }
  }

  // ---- a virtual list: only the items in view are built, measured and placed ----

  Node& build_item(Node& list, std::size_t i, std::vector<Node>& built, std::vector<std::size_t>& idx) {
    built.push_back(list.extras->render_item(i));
    idx.push_back(i);
    Node& c = built.back();
    c.style.text.inherit(list.style.text);
    // Counted afresh: an item is built more than once in a layout (measured to move the
    // anchor across it, then built into the view), and its elements' keys, which hover,
    // tooltips and kept state go by, must not depend on how often.
    IdCounts counts;
    cx.id_counts.swap(counts);
    assign_keys(c, mix(list.key, static_cast<std::uint64_t>(i) + 1), cx);
    cx.id_counts.swap(counts);
    return c;
  }

  // An item's height with its margins, at the list's width.
  float measure_item(Node& c, float w) {
    Size sz = measure(c, w - res(c.style.margin.left, w) - res(c.style.margin.right, w), std::nullopt, w, UNBOUNDED, w,
                      std::nullopt);
    return sz.h + res(c.style.margin.top, w) + res(c.style.margin.bottom, w);
  }

  // One layout of a list. The view is held by an anchor: the item at the top and how far
  // the view's top is into it.
  struct ListPass {
    Engine& e;
    Node& list;
    ScrollHandle::State& st;
    Rect inner;
    std::size_t count;
    std::vector<Node> built;  // the items in view, top down once placed
    Pooled<std::size_t> idx_kept;
    Pooled<float> tops_kept;
    std::vector<std::size_t>& idx = idx_kept.v;  // their indices
    std::vector<float>& tops = tops_kept.v;       // their tops, from the viewport's top
    std::vector<Node> scratch;                    // an item measured only to move the anchor across it
    std::vector<std::size_t> scratch_idx;

    void run() {
      refresh_heights();
      // `built` must not move while we measure; reserve generously for the view.
      built.reserve(static_cast<std::size_t>(inner.h / std::max(4.f, e.cx.rem)) + 64);
      find_anchor();
      bool from_end = st.to_end;
      st.to_end = false;
      if (count && !from_end) from_end = fill_down();
      if (count && from_end) fill_up();
      place_in_view();
      keep_extent();
    }

    void refresh_heights() {
      st.is_list = true;
      st.heights.resize(count);
      st.count = count;
      if (std::abs(st.measured_width - inner.w) > 0.5f) {
        // Kept heights become estimates until each item is measured again at the new width.
        st.heights.make_stale();
        st.measured_width = inner.w;
      }
      // Unmeasured items take the average of the measured ones.
      st.estimate = st.heights.average().value_or(2 * e.cx.rem);
    }

    float height_of(std::size_t i) const { return st.heights.at(i, st.estimate); }

    // Builds an item into the view and measures it.
    float measured(std::size_t i) {
      Node& c = e.build_item(list, i, built, idx);
      float h = e.measure_item(c, inner.w);
      st.heights.set(i, h);
      return h;
    }

    // An item's height as measured now, so that a move of the anchor across it is exact.
    float exact(std::size_t i) {
      if (st.heights[i] >= 0) return st.heights[i];
      scratch.clear();
      scratch_idx.clear();
      Node& c = e.build_item(list, i, scratch, scratch_idx);
      float h = e.measure_item(c, inner.w);
      st.heights.set(i, h);
      return h;
    }

    // The anchor from a scroll to an item or to an offset, then back inside the list after
    // wheel moves above its top item.
    void find_anchor() {
      if (count == 0) {
        st.anchor = 0;
        st.anchor_off = 0;
      } else if (st.to_item) {
        st.anchor = std::min(*st.to_item, count - 1);
        st.anchor_off = *st.to_item < count ? st.to_item_into : 0;
      } else if (st.offset_set) {
        const auto [i, into] = st.heights.find(-st.offset.y, st.estimate);
        st.anchor = i;
        st.anchor_off = static_cast<float>(into);
      }
      st.to_item.reset();
      st.offset_set = false;
      if (st.anchor >= count) {
        st.anchor = count ? count - 1 : 0;
        st.anchor_off = 0;
      }
      if (st.reveal && *st.reveal < count) reveal(*st.reveal);
      st.reveal.reset();
      while (count && st.anchor_off < 0 && st.anchor > 0) {
        --st.anchor;
        st.anchor_off += exact(st.anchor);
      }
      if (st.anchor_off < 0) st.anchor_off = 0;
    }

    // Moves the anchor so that item i is wholly in view: its top to the view's top when it
    // lies above or is taller than the view, its bottom to the view's bottom when it lies
    // below. At most a view's worth of items is measured to tell.
    void reveal(std::size_t i) {
      if (i < st.anchor || (i == st.anchor && st.anchor_off > 0)) {
        st.anchor = i;
        st.anchor_off = 0;
        return;
      }
      float reach = -st.anchor_off;
      std::size_t k = st.anchor;
      for (; k < i && reach < inner.h; ++k) reach += exact(k);
      const float h = exact(i);
      if (k == i && reach + h <= inner.h) return;
      st.anchor = i;
      // A negative distance into the item: the walk up in `find_anchor` takes it above.
      st.anchor_off = h >= inner.h ? 0 : h - inner.h;
    }

    // Builds the items from the anchor down to the view's bottom; answers whether the list
    // ended first (then nothing is kept, and the view is filled up from the end).
    bool fill_down() {
      while (st.anchor + 1 < count && st.anchor_off >= exact(st.anchor)) {
        st.anchor_off -= exact(st.anchor);
        ++st.anchor;
      }
      float y = -st.anchor_off;
      std::size_t i = st.anchor;
      for (; i < count && y < inner.h; ++i) {
        float h = measured(i);
        tops.push_back(y);
        y += h;
      }
      bool past_end = i == count && y < inner.h;  // hold the last item at the bottom
      if (past_end) {
        built.clear();
        idx.clear();
        tops.clear();
      }
      return past_end;
    }

    // Builds the items from the last one up to the view's top; when all of them fit they
    // start at the top.
    void fill_up() {
      float y = inner.h;
      std::size_t i = count;
      while (i > 0 && y > 0) {
        --i;
        float h = measured(i);
        y -= h;
      }
      std::reverse(built.begin(), built.end());
      std::reverse(idx.begin(), idx.end());
      bool all_fit = y > 0;
      float t = all_fit ? 0 : y;
      for (std::size_t k = 0; k < idx.size(); ++k) {
        tops.push_back(t);
        t += st.heights[idx[k]];
      }
      st.anchor = all_fit || idx.empty() ? 0 : idx.front();
      st.anchor_off = all_fit ? 0 : -y;
    }

    void place_in_view() {
      st.items.clear();
      for (std::size_t k = 0; k < built.size(); ++k) {
        Node& c = built[k];
        float w = inner.w - e.res(c.style.margin.left, inner.w) - e.res(c.style.margin.right, inner.w);
        float h = st.heights[idx[k]] - e.res(c.style.margin.top, inner.w) - e.res(c.style.margin.bottom, inner.w);
        Rect r{inner.x + e.res(c.style.margin.left, inner.w), inner.y + tops[k] + e.res(c.style.margin.top, inner.w), w,
               h};
        e.place(c, r, inner.w, std::nullopt);
        st.items.push_back({inner.x, inner.y + tops[k], inner.w, st.heights[idx[k]]});
      }
      st.first_index = idx.empty() ? 0 : idx.front();
    }

    // The offset and extent the handle answers, from the heights known (or estimated).
    void keep_extent() {
      const double above = st.heights.sum(st.anchor, st.estimate);
      const double total = st.heights.sum(count, st.estimate);
      st.offset = {0, -static_cast<float>(above + st.anchor_off)};
      st.max = {0, std::max(0.f, static_cast<float>(total) - inner.h)};
      st.viewport = inner;
      list.children = std::move(built);
      list.first_item = st.first_index;
      list.content_size = {inner.w, static_cast<float>(total)};
    }
  };

  void place_list(Node& n, Rect inner) {
    ListPass pass{*this, n, *n.extras->scroll->state(), inner, n.extras->item_count};
    pass.run();
  }
};

}  // namespace

}  // namespace detail

ResolvedText resolve(const TextStyle& t, float rem) { return detail::resolve_text(t, rem); }

namespace detail {

ResolvedText resolve_text(const TextStyle& t, float rem) {
  ResolvedText r;
  if (t.family) r.family = *t.family;
  r.size = t.size ? t.size->resolve(rem, rem).value_or(rem) : rem;
  if (t.weight) r.weight = *t.weight;
  if (t.italic) r.italic = *t.italic;
  if (t.underline) r.underline = *t.underline;
  if (t.color) r.color = *t.color;
  if (t.line_height) r.line_height = t.line_height->resolve(rem, r.size).value_or(0);
  if (t.wrap) r.wrap = *t.wrap;
  if (t.align) r.align = *t.align;
  return r;
}

void translate(Node& n, Point d) {
  n.rect = n.rect.offset(d);
  for (auto& c : n.children) translate(c, d);
  if (n.extras && n.extras->fallback) translate(*n.extras->fallback, d);
  if (n.kind == Node::Kind::List && n.extras && n.extras->scroll) {
    auto& st = *n.extras->scroll->state();
    st.viewport = st.viewport.offset(d);
    for (auto& r : st.items) r = r.offset(d);
  }
}

void assign_keys(Node& n, std::uint64_t scope, LayoutCx& cx) {
  std::uint64_t inner = scope;
  // A list is always a scope of its own: its items' keys go by their index, so their
  // state stays with them whatever was built before them.
  static const std::string LIST = "\x01list";
  const std::string& id = n.id.empty() && n.kind == Node::Kind::List ? LIST : n.id;
  if (!id.empty()) {
    std::uint64_t base = mix(scope, hash_str(id));
    int k = cx.id_counts.next(base);
    n.key = mix(base, static_cast<std::uint64_t>(k));
    inner = n.key;
  }
  for (auto& c : n.children) {
    c.style.text.inherit(n.style.text);
    assign_keys(c, inner, cx);
  }
  if (n.extras && n.extras->fallback) {
    n.extras->fallback->style.text.inherit(n.style.text);
    assign_keys(*n.extras->fallback, inner, cx);
  }
}

void layout_root(Node& root, Rect r, LayoutCx& cx) {
  Engine e{cx};
  e.measure(root, r.w, r.h, r.w, r.h, r.w, r.h);
  e.place(root, r, r.w, r.h);
}

}  // namespace detail
}  // namespace kit

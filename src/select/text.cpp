#include "select/text.h"

#include <algorithm>
#include <memory>

#include "input/look.h"
#include "input/runs.h"
#include "input/text.h"
#include "kit/opener.h"
#include "kit/window.h"
#include "markdown/markdown.h"
#include "select/mono.h"

namespace sel {

namespace {

using SCx = kit::Context<Selection>;
using markdown::Block;

struct Options {
  bool verbatim = false;
  std::optional<std::string> code_copy;
  std::vector<RefSpan> refs;
  RefHandler on_ref;
};

// One element as drawn this frame: its blocks, its text as drawn, and where each block
// was laid out (filled by the layout, read by the mouse handlers of this frame).
struct Drawn {
  std::uint64_t key = 0;
  std::vector<Block> blocks;
  std::vector<std::uint64_t> block_keys;
  std::shared_ptr<const std::string> source;
  std::vector<std::size_t> offsets;   // of each block's text in `source`
  std::vector<std::size_t> prefixes;  // bytes before it in `source` that belong to it (an item's marker)
  std::vector<std::vector<RefSpan>> refs;
  std::vector<std::vector<Range>> links;
  struct Geo {
    std::shared_ptr<const kit::Shaped> shaped;
    kit::Rect rect;
  };
  std::vector<Geo> geo;
  RefHandler on_ref;
};

std::string marker_of(const Block& b) { return b.marker + " "; }

// The spans that fit the drawn blocks: the block exists, the range lies in its text on
// character boundaries, and it does not overlap the span before it.
std::vector<std::vector<RefSpan>> fitting(const std::vector<Block>& blocks, const std::vector<RefSpan>& spans) {
  std::vector<std::vector<RefSpan>> out(blocks.size());
  for (const auto& s : spans) {
    if (s.block >= blocks.size()) continue;
    const std::string& t = blocks[s.block].text;
    const Range r = s.range;
    if (r.begin >= r.end || r.end > t.size()) continue;
    if (input::char_floor(t, r.begin) != r.begin || input::char_floor(t, r.end) != r.end) continue;
    auto& v = out[s.block];
    if (std::any_of(v.begin(), v.end(), [&](const RefSpan& o) { return r.begin < o.range.end && o.range.begin < r.end; }))
      continue;
    v.push_back(s);
  }
  return out;
}

std::shared_ptr<Drawn> cut(std::uint64_t key, std::string_view text, Options& o) {
  auto d = std::make_shared<Drawn>();
  d->key = key;
  if (o.verbatim) {
    d->blocks.push_back(Block{Block::Kind::Paragraph, std::string(text), 0, {}, {}});
  } else {
    d->blocks = markdown::blocks(text);
  }
  const std::size_t n = d->blocks.size();
  std::string source;
  for (std::size_t i = 0; i < n; ++i) {
    const Block& b = d->blocks[i];
    d->block_keys.push_back(sel::key(key, i));
    if (i > 0) source += '\n';
    std::size_t prefix = 0;
    if (b.kind == Block::Kind::Item) {
      source += marker_of(b);
      prefix = marker_of(b).size();
    }
    d->prefixes.push_back(prefix);
    d->offsets.push_back(source.size());
    source += b.text;
    d->links.push_back(b.kind == Block::Kind::Code || o.verbatim ? std::vector<Range>{} : links(b.text));
  }
  d->source = std::make_shared<const std::string>(std::move(source));
  d->refs = fitting(d->blocks, o.refs);
  d->geo.resize(n);
  d->on_ref = o.on_ref;
  return d;
}

std::optional<std::size_t> block_of(const Drawn& d, std::uint64_t block_key) {
  for (std::size_t i = 0; i < d.block_keys.size(); ++i)
    if (d.block_keys[i] == block_key) return i;
  return std::nullopt;
}

// The block and byte under a point of the window; the nearest block when between blocks.
std::optional<Spot> spot_at(const Drawn& d, kit::Point p) {
  std::optional<std::size_t> pick;
  for (std::size_t i = 0; i < d.geo.size(); ++i) {
    if (!d.geo[i].shaped) continue;
    pick = i;
    if (p.y < d.geo[i].rect.bottom()) break;
  }
  if (!pick) return std::nullopt;
  const auto& g = d.geo[*pick];
  const std::string& t = d.blocks[*pick].text;
  const std::size_t byte = input::char_floor(t, g.shaped->index_at(p - g.rect.origin()));
  return Spot{d.block_keys[*pick], byte};
}

std::size_t offset_of(const Drawn& d, Spot s) {
  auto i = block_of(d, s.block);
  if (!i) return 0;
  return d.offsets[*i] + input::char_floor(d.blocks[*i].text, s.byte);
}

// The selection's source and range from its anchor and focus in this element.
void settle(Selection& s, const Drawn& d) {
  s.element = d.key;
  s.source = d.source;
  std::size_t a = offset_of(d, *s.anchor), f = offset_of(d, *s.focus);
  Range r{std::min(a, f), std::max(a, f)};
  // An item selected from the start of its text takes its marker along.
  for (std::size_t i = 0; i < d.blocks.size(); ++i)
    if (r.end > r.begin && r.begin == d.offsets[i] && d.prefixes[i] > 0) r.begin -= d.prefixes[i];
  s.range = r;
}

input::Span word_of(const Drawn& d, Spot s) {
  auto i = block_of(d, s.block);
  if (!i) return {s.byte, s.byte};
  return input::word_at(d.blocks[*i].text, s.byte);
}

// The selected bytes of block i, when the selection lies in this element.
std::optional<Range> selected_in(const Drawn& d, const Selection& s, std::size_t i) {
  if (s.element != d.key || !s.anchor || !s.focus) return std::nullopt;
  auto ia = block_of(d, s.anchor->block), ifo = block_of(d, s.focus->block);
  if (!ia || !ifo) return std::nullopt;
  std::pair<std::size_t, std::size_t> a{*ia, s.anchor->byte}, f{*ifo, s.focus->byte};
  if (f < a) std::swap(a, f);
  if (i < a.first || i > f.first) return std::nullopt;
  const std::size_t len = d.blocks[i].text.size();
  const std::size_t b = i == a.first ? std::min(a.second, len) : 0;
  const std::size_t e = i == f.first ? std::min(f.second, len) : len;
  if (e <= b) return std::nullopt;
  return Range{b, e};
}

void on_down(const std::shared_ptr<Drawn>& d, const kit::Weak<Selection>& weak, const kit::MouseDownEvent& e) {
  auto spot = spot_at(*d, e.position);
  if (!spot) return;
  weak.update([&](Selection& s, SCx& cx) {
    const bool extend = e.mods.shift && s.element == d->key && s.anchor;
    s.dragging = true;
    if (e.click_count >= 2 && !e.mods.shift) {
      const input::Span w = word_of(*d, *spot);
      s.words = true;
      s.anchor = Spot{spot->block, w.start};
      s.anchor_word_end = w.end;
      s.focus = Spot{spot->block, w.end};
    } else if (extend) {
      s.focus = spot;
    } else {
      s.words = false;
      s.anchor = s.focus = spot;
    }
    settle(s, *d);
    cx.notify();
  });
}

void on_move(const std::shared_ptr<Drawn>& d, const kit::Weak<Selection>& weak, const kit::MouseMoveEvent& e) {
  if (e.pressed != kit::MouseButton::Left) return;
  weak.update([&](Selection& s, SCx& cx) {
    if (!s.dragging || s.element != d->key || !s.anchor) return;
    auto spot = spot_at(*d, e.position);
    if (!spot) return;
    Spot focus = *spot;
    if (s.words) {
      // By whole words: the anchor's word stays selected whichever way the drag goes.
      const input::Span w = word_of(*d, *spot);
      const Spot word_start{s.anchor->block, s.anchor->byte};
      const bool before = offset_of(*d, Spot{spot->block, w.start}) < offset_of(*d, word_start);
      if (before) {
        s.anchor = Spot{s.anchor->block, s.anchor_word_end};
        focus = Spot{spot->block, w.start};
      } else {
        focus = Spot{spot->block, w.end};
      }
    }
    if (s.focus == focus) return;
    s.focus = focus;
    settle(s, *d);
    cx.notify();
  });
}

void on_up(const kit::Weak<Selection>& weak, kit::App& app) {
  weak.update([&](Selection& s, SCx&) {
    s.dragging = false;
    const std::string t = s.selected_text();
    if (!t.empty()) app.clipboard().write_primary(t);
  });
}

// A click that selected nothing follows a reference or a link under it.
void on_click(const std::shared_ptr<Drawn>& d, const kit::Weak<Selection>& weak, const kit::ClickEvent& e,
              kit::Window& w, kit::App& app) {
  auto sel = weak.upgrade();
  if (sel && sel->read().range.end > sel->read().range.begin) return;
  auto spot = spot_at(*d, e.down.position);
  if (!spot) return;
  auto i = block_of(*d, spot->block);
  if (!i) return;
  const std::size_t at = spot->byte;
  for (const auto& r : d->refs[*i]) {
    if (at >= r.range.begin && at < r.range.end) {
      if (d->on_ref) d->on_ref(r.target, w, app);
      return;
    }
  }
  for (const auto& l : d->links[*i]) {
    if (at >= l.begin && at < l.end) {
      const std::string url = d->blocks[*i].text.substr(l.begin, l.end - l.begin);
      if (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0) kit::open_url(app, url);
      return;
    }
  }
}

kit::Node copy_control(std::uint64_t block_key, const std::string& copy_text, const kit::Weak<Selection>& weak,
                       bool copied, const theme::Palette& p) {
  return kit::div()
      .with_id("code copy")
      .absolute()
      .top(kit::px(4))
      .right(kit::px(4))
      .padding_x(kit::px(6))
      .padding_y(kit::px(2))
      .rounded(4)
      .bg(p.background)
      .border(1)
      .border_color(p.rule)
      .cursor(kit::Cursor::Pointer)
      .text_color(copied ? p.good : p.muted)
      .on_mouse_down(kit::MouseButton::Left,
                     [](const kit::MouseDownEvent&, kit::Window& w, kit::App&) { w.stop_propagation(); })
      .on_click([block_key, copy_text, weak](const kit::ClickEvent&, kit::Window& w, kit::App& app) {
        w.stop_propagation();
        app.clipboard().write_text(copy_text);
        weak.update([&](Selection& s, SCx& cx) {
          s.copied[block_key] = app.after(COPIED_FOR, [weak, block_key] {
            weak.update([&](Selection& s2, SCx& cx2) {
              if (s2.copied.erase(block_key) > 0) cx2.notify();
            });
          });
          cx.notify();
        });
      })
      .child(kit::text(copied ? "copied" : "copy").text_size(kit::rems(0.75)));
}

kit::Node draw(std::uint64_t key, std::string_view text, const kit::Entity<Selection>& selection, Options o) {
  const Selection& s = selection.read();
  const theme::Palette& p = input::palette(selection.app());
  auto d = cut(key, text, o);
  const auto weak = selection.downgrade();
  kit::Node root = kit::div().with_id("selectable").w_full().flex_col().gap(kit::rems(0.5)).cursor(kit::Cursor::Text);
  for (std::size_t i = 0; i < d->blocks.size(); ++i) {
    const Block& b = d->blocks[i];
    std::vector<input::Mark> marks;
    for (const auto& l : d->links[i]) marks.push_back({l.begin, l.end, p.link, std::nullopt, true});
    for (const auto& r : d->refs[i]) marks.push_back({r.range.begin, r.range.end, p.accent_text, std::nullopt, false});
    if (auto r = selected_in(*d, s, i)) marks.push_back({r->begin, r->end, std::nullopt, p.selection, false});
    kit::Node t = kit::styled_text(b.text, input::runs_of(b.text.size(), marks))
                      .with_id("block " + std::to_string(i))
                      .on_layout([d, i](const kit::Node& n) { d->geo[i] = {n.shaped, n.rect}; });
    switch (b.kind) {
      case Block::Kind::Heading: {
        static constexpr float SIZES[] = {1.5f, 1.3f, 1.15f, 1.05f, 1.f, 1.f};
        root.child(std::move(t).weight(600).text_size(kit::rems(SIZES[std::clamp(b.level, 1u, 6u) - 1])));
        break;
      }
      case Block::Kind::Item:
        root.child(kit::div()
                       .flex_row()
                       .gap(kit::rems(0.375))
                       .ml(kit::rems(1.125f * static_cast<float>(b.level)))
                       .child(kit::text(b.marker).flex_none().text_color(p.muted))
                       .child(std::move(t).grow()));
        break;
      case Block::Kind::Code: {
        const auto& family = mono();
        kit::Node box = kit::div()
                            .flex_col()
                            .bg(p.tint)
                            .rounded(6)
                            .p(kit::rems(0.5))
                            .child(std::move(t).font(family ? *family : "monospace").text_size(kit::rems(0.875)));
        // Room at the right for the control, so that it never covers the code.
        if (o.code_copy) box.pr(kit::rems(3.5)).child(copy_control(d->block_keys[i], *o.code_copy, weak, s.copied.count(d->block_keys[i]) > 0, p));
        root.child(std::move(box));
        break;
      }
      case Block::Kind::Paragraph:
        root.child(std::move(t));
        break;
    }
  }
  root.on_mouse_down(kit::MouseButton::Left, [d, weak](const kit::MouseDownEvent& e, kit::Window&, kit::App&) {
    on_down(d, weak, e);
  });
  root.on_mouse_move([d, weak](const kit::MouseMoveEvent& e, kit::Window&, kit::App&) { on_move(d, weak, e); });
  root.on_mouse_up(kit::MouseButton::Left, [weak](const kit::MouseUpEvent&, kit::Window&, kit::App& app) { on_up(weak, app); });
  root.on_click([d, weak](const kit::ClickEvent& e, kit::Window& w, kit::App& app) { on_click(d, weak, e, w, app); });
  return root;
}

}  // namespace

kit::Node text(std::uint64_t key, std::string_view markdown, const kit::Entity<Selection>& selection) {
  return draw(key, markdown, selection, {});
}

kit::Node verbatim(std::uint64_t key, std::string_view text, const kit::Entity<Selection>& selection) {
  Options o;
  o.verbatim = true;
  return draw(key, text, selection, std::move(o));
}

kit::Node text_with_code_copy(std::uint64_t key, std::string_view markdown, std::string copy_text,
                              const kit::Entity<Selection>& selection) {
  Options o;
  o.code_copy = std::move(copy_text);
  return draw(key, markdown, selection, std::move(o));
}

kit::Node text_with_refs(std::uint64_t sequence, std::string_view markdown, const std::vector<RefSpan>& refs,
                         RefHandler on_ref, const kit::Entity<Selection>& selection) {
  Options o;
  o.refs = refs;
  o.on_ref = std::move(on_ref);
  return draw(key("letter", sequence), markdown, selection, std::move(o));
}

}  // namespace sel

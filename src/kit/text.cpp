#include "kit/text.h"

#include <QFont>
#include <QGlyphRun>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "kit/qcolor.h"

namespace kit {

bool shaped_alike(const ResolvedText& a, const ResolvedText& b) {
  return a.family == b.family && a.size == b.size && a.weight == b.weight && a.italic == b.italic &&
         a.underline == b.underline && a.line_height == b.line_height && a.wrap == b.wrap && a.align == b.align;
}

namespace {

// UTF-8 to UTF-16 with a map from every UTF-16 unit to the byte it starts at. A byte that
// is not valid UTF-8 becomes one U+FFFD of its own.
QString decode(std::string_view s, std::vector<std::uint32_t>& map) {
  QString out;
  out.reserve(static_cast<qsizetype>(s.size()));
  map.clear();
  map.reserve(s.size() + 1);
  std::size_t i = 0;
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  while (i < s.size()) {
    unsigned c = byte(i);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t cp = 0xFFFD;
    bool ok = n != 0 && i + n <= s.size();
    if (ok) {
      cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
      for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
          ok = false;
          break;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
      }
      if (ok && ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                 (cp >= 0xD800 && cp <= 0xDFFF)))
        ok = false;
    }
    if (!ok) {
      cp = 0xFFFD;
      n = 1;
    }
    if (cp == '\n') cp = 0x2028;  // QTextLayout breaks lines at the line separator
    if (cp >= 0x10000) {
      map.push_back(static_cast<std::uint32_t>(i));
      map.push_back(static_cast<std::uint32_t>(i));
      out.append(QChar(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10))));
      out.append(QChar(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))));
    } else {
      map.push_back(static_cast<std::uint32_t>(i));
      out.append(QChar(static_cast<char16_t>(cp)));
    }
    i += n;
  }
  map.push_back(static_cast<std::uint32_t>(s.size()));
  return out;
}

std::size_t utf16_of_byte(const std::vector<std::uint32_t>& map, std::size_t byte) {
  auto it = std::lower_bound(map.begin(), map.end(), static_cast<std::uint32_t>(byte));
  return static_cast<std::size_t>(it - map.begin());
}

struct Key {
  std::string text;
  std::vector<TextRun> runs;
  ResolvedText style;
  float width;
};

// Looks a shaped text up without copying its words.
struct KeyView {
  std::string_view text;
  const std::vector<TextRun>* runs;
  const ResolvedText* style;
  float width;
};

KeyView view_of(const Key& k) { return {k.text, &k.runs, &k.style, k.width}; }

struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(const KeyView& k) const {
    std::size_t h = std::hash<std::string_view>()(k.text);
    auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>()(k.style->family));
    mix(std::hash<float>()(k.style->size));
    mix(static_cast<std::size_t>(k.style->weight) * 31 + k.style->italic + 2 * k.style->underline +
        4 * static_cast<int>(k.style->wrap));
    mix(std::hash<float>()(k.style->line_height));
    mix(std::hash<float>()(k.width));
    mix(k.runs->size());
    return h;
  }
  std::size_t operator()(const Key& k) const { return (*this)(view_of(k)); }
};

struct KeyEq {
  using is_transparent = void;
  bool operator()(const KeyView& a, const KeyView& b) const {
    return std::memcmp(&a.width, &b.width, sizeof a.width) == 0 && a.text == b.text && shaped_alike(*a.style, *b.style) &&
           *a.runs == *b.runs;
  }
  bool operator()(const Key& a, const KeyView& b) const { return (*this)(view_of(a), b); }
  bool operator()(const KeyView& a, const Key& b) const { return (*this)(a, view_of(b)); }
  bool operator()(const Key& a, const Key& b) const { return (*this)(view_of(a), view_of(b)); }
};

// QPainter::drawGlyphRun allocates for the positions of a run of more than 128 glyphs on
// every draw; runs cut to that length draw without allocating.
constexpr qsizetype MAX_GLYPHS_DRAWN_AT_ONCE = 128;

QList<QGlyphRun> drawn_in_parts(const QList<QGlyphRun>& runs) {
  QList<QGlyphRun> out;
  for (const QGlyphRun& run : runs) {
    const QList<quint32> glyphs = run.glyphIndexes();
    if (glyphs.size() <= MAX_GLYPHS_DRAWN_AT_ONCE) {
      out.push_back(run);
      continue;
    }
    const QList<QPointF> at = run.positions();
    for (qsizetype k = 0; k < glyphs.size(); k += MAX_GLYPHS_DRAWN_AT_ONCE) {
      QGlyphRun part = run;
      part.setGlyphIndexes(glyphs.mid(k, MAX_GLYPHS_DRAWN_AT_ONCE));
      part.setPositions(at.mid(k, MAX_GLYPHS_DRAWN_AT_ONCE));
      out.push_back(std::move(part));
    }
  }
  return out;
}

}  // namespace

struct Shaped::Glyphs {
  QList<QGlyphRun> runs;
};

Shaped::~Shaped() = default;

std::size_t Shaped::index_at(Point p) const {
  if (lines_.empty()) return 0;
  std::size_t li = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (p.y >= lines_[i].y) li = i;
  }
  QTextLine line = layout_->lineAt(static_cast<int>(li));
  int pos = line.xToCursor(p.x);
  pos = std::clamp(pos, 0, static_cast<int>(byte_of_utf16_.size()) - 1);
  return byte_of_utf16_[static_cast<std::size_t>(pos)];
}

Point Shaped::position_of(std::size_t byte) const {
  if (lines_.empty()) return {0, 0};
  int pos = static_cast<int>(utf16_of_byte(byte_of_utf16_, byte));
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto& l = lines_[i];
    bool last = i + 1 == lines_.size();
    if (static_cast<std::size_t>(pos) < l.end || last) {
      QTextLine line = layout_->lineAt(static_cast<int>(i));
      return {static_cast<float>(line.cursorToX(pos)), l.y};
    }
  }
  return {0, 0};
}

float Shaped::line_height_at(std::size_t byte) const {
  if (lines_.empty()) return line_height_;
  int pos = static_cast<int>(utf16_of_byte(byte_of_utf16_, byte));
  for (const auto& l : lines_)
    if (static_cast<std::size_t>(pos) < l.end) return l.height;
  return lines_.back().height;
}

void Shaped::paint(QPainter& p, Point origin, Color color, float width) const {
  p.setPen(detail::pen(color));
  p.setBrush(Qt::NoBrush);
  if (align_ == TextAlign::Left || !std::isfinite(width)) {
    if (glyphs_) {
      // Left-aligned plain text: its glyph runs, positioned once when it was shaped.
      for (const auto& run : glyphs_->runs) p.drawGlyphRun(QPointF(origin.x, origin.y), run);
      return;
    }
    layout_->draw(&p, QPointF(origin.x, origin.y));
    return;
  }
  float f = align_ == TextAlign::Center ? 0.5f : 1.f;
  for (int i = 0; i < layout_->lineCount(); ++i) {
    QTextLine line = layout_->lineAt(i);
    float off = std::max(0.f, (width - static_cast<float>(line.naturalTextWidth())) * f);
    line.draw(&p, QPointF(origin.x + off, origin.y));
  }
}

struct TextSystem::Impl {
  struct Entry {
    std::shared_ptr<const Shaped> shaped;
    std::uint64_t used = 0;
  };
  std::unordered_map<Key, Entry, KeyHash, KeyEq> cache;
  std::uint64_t frame = 0;
  std::unordered_map<std::string, QFont> fonts;

  const QFont& font(const std::string& family, float size, int weight, bool italic, bool underline) {
    std::string key = family;
    key += '\0';
    key += std::to_string(size) + "/" + std::to_string(weight) + (italic ? "i" : "") + (underline ? "u" : "");
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    QFont f;
    if (!family.empty()) f.setFamilies({QString::fromStdString(family)});
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return fonts.emplace(key, f).first->second;
  }

  std::shared_ptr<const Shaped> make(std::string_view text, const std::vector<TextRun>& runs, const ResolvedText& st,
                                     float max_width) {
    auto s = std::make_shared<Shaped>();
    const QFont& base = font(st.family, st.size, st.weight, st.italic, st.underline);
    QString q = decode(text, s->byte_of_utf16_);
    s->shown_ = std::string(text);
    bool wrap = st.wrap == TextWrap::Wrap && std::isfinite(max_width);
    if (st.wrap == TextWrap::Truncate && std::isfinite(max_width)) {
      QFontMetricsF fm(base);
      QString one = q;
      one.replace(QChar(0x2028), QChar(' '));
      if (fm.horizontalAdvance(one) > max_width) {
        q = fm.elidedText(one, Qt::ElideRight, max_width);
        QByteArray b = q.toUtf8();
        s->shown_.assign(b.constData(), static_cast<std::size_t>(b.size()));
        s->truncated_ = true;
        decode(s->shown_, s->byte_of_utf16_);
      }
    }
    s->layout_ = std::make_unique<QTextLayout>(q, base);
    QTextOption opt;
    opt.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    s->layout_->setTextOption(opt);
    if (!runs.empty()) {
      QList<QTextLayout::FormatRange> formats;
      std::size_t at = 0;
      for (const auto& r : runs) {
        std::size_t end = std::min(at + r.len, s->shown_.size());
        if (end > at) {
          QTextLayout::FormatRange fr;
          auto a = utf16_of_byte(s->byte_of_utf16_, at), b = utf16_of_byte(s->byte_of_utf16_, end);
          fr.start = static_cast<int>(a);
          fr.length = static_cast<int>(b - a);
          if (r.color) fr.format.setForeground(detail::qcolor(*r.color));
          if (r.background) fr.format.setBackground(detail::qcolor(*r.background));
          if (r.weight) fr.format.setFontWeight(*r.weight);
          if (r.italic) fr.format.setFontItalic(*r.italic);
          if (r.underline) fr.format.setFontUnderline(*r.underline);
          if (r.family) fr.format.setFontFamilies(QStringList{QString::fromStdString(*r.family)});
          formats.push_back(fr);
        }
        at += r.len;
      }
      s->layout_->setFormats(formats);
    }
    s->layout_->setCacheEnabled(true);
    QFontMetricsF fm(base);
    float own = static_cast<float>(fm.height());
    float lh = st.line_height > 0 ? st.line_height : own;
    s->line_height_ = lh;
    float y = 0, w = 0;
    s->layout_->beginLayout();
    for (;;) {
      QTextLine line = s->layout_->createLine();
      if (!line.isValid()) break;
      line.setLineWidth(wrap ? max_width : 1e7);
      float lhh = st.line_height > 0 ? lh : std::max(own, static_cast<float>(line.height()));
      line.setPosition(QPointF(0, y + (lhh - line.height()) / 2));
      s->lines_.push_back({y, lhh, static_cast<std::size_t>(line.textStart()),
                           static_cast<std::size_t>(line.textStart() + line.textLength())});
      w = std::max(w, static_cast<float>(line.naturalTextWidth()));
      if (s->lines_.size() == 1) s->baseline_ = (lhh - line.height()) / 2 + line.ascent();
      y += lhh;
    }
    s->layout_->endLayout();
    if (s->lines_.empty()) {
      y = lh;
      s->baseline_ = static_cast<float>(fm.ascent());
    }
    s->size_ = {std::ceil(w), y};
    s->align_ = st.align;
    if (runs.empty() && !st.underline) {
      s->glyphs_ = std::make_unique<Shaped::Glyphs>();
      s->glyphs_->runs = drawn_in_parts(s->layout_->glyphRuns());
    }
    return s;
  }

  std::shared_ptr<const Shaped> get(std::string_view text, const std::vector<TextRun>& runs, const ResolvedText& st,
                                    float width) {
    auto it = cache.find(KeyView{text, &runs, &st, width});
    if (it != cache.end()) {
      it->second.used = frame;
      return it->second.shaped;
    }
    auto v = make(text, runs, st, width);
    cache.emplace(Key{std::string(text), runs, st, width}, Entry{v, frame});
    return v;
  }
};

TextSystem::TextSystem() : impl_(std::make_unique<Impl>()) {}
TextSystem::~TextSystem() = default;

std::shared_ptr<const Shaped> TextSystem::shape(std::string_view text, const std::vector<TextRun>& runs,
                                                const ResolvedText& style, float max_width, bool* is_natural) {
  auto natural = impl_->get(text, runs, style, UNBOUNDED);
  if (style.wrap == TextWrap::NoWrap || !std::isfinite(max_width) || natural->size().w <= max_width + 0.01f) {
    if (is_natural) *is_natural = true;
    return natural;
  }
  if (is_natural) *is_natural = false;
  return impl_->get(text, runs, style, std::max(0.f, max_width));
}

void TextSystem::end_frame() {
  // Now and then, what the last two frames did not use goes.
  auto& im = *impl_;
  ++im.frame;
  if (im.frame % 32 == 0 || im.cache.size() > 20000) {
    std::erase_if(im.cache, [&](const auto& kv) { return kv.second.used + 2 < im.frame; });
  }
}

std::size_t TextSystem::cached() const { return impl_->cache.size(); }

bool TextSystem::installed(const std::string& family) {
  return QFontDatabase::families().contains(QString::fromStdString(family), Qt::CaseInsensitive);
}

std::string TextSystem::monospace(const std::vector<std::string>& candidates) {
  auto families = QFontDatabase::families();
  for (const auto& c : candidates) {
    if (families.contains(QString::fromStdString(c), Qt::CaseInsensitive)) return c;
  }
  return QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toStdString();
}

}  // namespace kit

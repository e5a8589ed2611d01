// The reader: one pass over the text, without recursion, so that the nesting limit is
// the only bound on how deep a hostile text can make it go.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <functional>
#include <limits>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "json/document.h"
#include "json/json.h"
#include "json/utf8.h"

namespace json {

namespace {

// Byte classes inside a string: anything but 0 ends the fast scan.
enum : std::uint8_t { kPlain = 0, kQuote = 1, kBackslash = 2, kControl = 3, kHigh = 4 };

constexpr auto kStringClass = [] {
  struct Table {
    std::uint8_t c[256];
  } t{};
  for (int i = 0; i < 256; ++i) {
    std::uint8_t k = kPlain;
    if (i < 0x20) k = kControl;
    else if (i == '"') k = kQuote;
    else if (i == '\\') k = kBackslash;
    else if (i >= 0x80) k = kHigh;
    t.c[i] = k;
  }
  return t;
}();

inline bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

inline int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    char b[2] = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    out.append(b, 2);
  } else if (cp < 0x10000) {
    char b[3] = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (cp & 0x3F))};
    out.append(b, 3);
  } else {
    char b[4] = {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                 static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
    out.append(b, 4);
  }
}

// Sixteen bytes at a time (eight without SSE2) while none of them needs a look: no quote,
// backslash, control character or byte of a multi-byte sequence.
inline const char* skip_plain(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(0x20);
  while (end - p >= 16) {
    __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Signed, bytes from 0x80 up are below zero: one comparison finds them and the controls.
    __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(w, quote), _mm_cmpeq_epi8(w, backslash)),
                                _mm_cmplt_epi8(w, space));
    if (int mask = _mm_movemask_epi8(stop)) return p + std::countr_zero(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  constexpr std::uint64_t highs = 0x8080808080808080ull;
  while (end - p >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    std::uint64_t q = w ^ (ones * '"');
    std::uint64_t b = w ^ (ones * '\\');
    // Each term's lowest set bit marks its first such byte exactly (a borrow only runs
    // upwards from a byte that matched).
    std::uint64_t stop = (w | ((q - ones) & ~q) | ((b - ones) & ~b) | ((w - ones * 0x20) & ~w)) & highs;
    if (stop) {
      if constexpr (std::endian::native == std::endian::little) return p + (std::countr_zero(stop) >> 3);
      break;
    }
    p += 8;
  }
  while (p < end && kStringClass.c[static_cast<std::uint8_t>(*p)] == kPlain) ++p;
  return p;
}

// Objects up to this many members are searched for a repeated key one by one; larger ones
// get a hash index.
constexpr std::size_t kLinearMembers = 16;

using detail::MemberRecord;
using detail::NodeRecord;
using detail::Store;
using detail::Text;

struct Frame {
  bool object = false;
  std::uint32_t begin = 0;  // offset of the bracket
  std::size_t start = 0;    // first slot in the element or member stack
  std::size_t target = 0;   // the member whose value comes next
  // Hash index of the members (slot + 1 per entry, 0 free), built for large objects.
  std::vector<std::uint32_t> index;
  std::size_t indexed = 0;
};

// A member of an object still open: its record and its value, which moves into the
// document's nodes when the object closes.
struct Pending {
  MemberRecord record;
  std::uint64_t print = 0;  // the key's first bytes and length, to pass over most other keys fast
  NodeRecord value;
};

inline std::uint64_t fingerprint(std::string_view key) {
  std::uint64_t w = 0;
  std::memcpy(&w, key.data(), std::min<std::size_t>(key.size(), 7));
  return w << 8 | (key.size() & 0xFF);
}

// The reader's working stacks. One set per thread is kept from text to text, so that
// reading many answers does not grow them anew each time.
struct Scratch {
  std::vector<Frame> frames;  // kept across containers so their indexes are reused
  std::vector<NodeRecord> elements;
  std::vector<Pending> members;
  bool busy = false;

  void release() {
    elements.clear();
    members.clear();
    // Do not keep what one unusually large text needed.
    constexpr std::size_t keep = 1 << 14;
    if (elements.capacity() > keep) std::vector<NodeRecord>().swap(elements);
    if (members.capacity() > keep) std::vector<Pending>().swap(members);
    if (frames.size() > 256) frames.resize(256);
    for (Frame& f : frames)
      if (f.index.capacity() > keep) std::vector<std::uint32_t>().swap(f.index);
    busy = false;
  }
};

}  // namespace

class DocumentReader {
 public:
  DocumentReader(std::string_view text, const Options& options, Scratch& scratch, Store& store)
      : text_(text),
        p_(text.data()),
        end_(text.data() + text.size()),
        options_(options),
        frames_(scratch.frames),
        elements_(scratch.elements),
        members_(scratch.members),
        store_(store) {}

  static util::Result<Document, Error> read(std::string_view text, const Options& options);

 private:
  bool run();
  std::uint32_t offset(const char* at) const { return static_cast<std::uint32_t>(at - text_.data()); }
  std::string_view view(Text t) const { return {store_.chars.data() + t.offset, t.size}; }
  void skip_space() {
    while (p_ < end_ && is_space(*p_)) ++p_;
  }
  bool fail(const char* message, const char* at);
  bool fail_eof(const char* message);

  bool read_scalar(NodeRecord& out);
  bool read_string(Text& out);
  bool read_escape(std::string& buffer);
  bool read_number(NodeRecord& out);
  bool read_key();
  bool open(bool object);
  NodeRecord close_array();
  NodeRecord close_object();
  std::size_t find_member(Frame& f, std::string_view key, std::uint64_t print);
  void index_member(Frame& f, std::size_t slot);
  void rebuild_index(Frame& f, std::size_t capacity);

  std::string_view text_;
  const char* p_;
  const char* end_;
  const Options& options_;
  std::vector<Frame>& frames_;
  std::vector<NodeRecord>& elements_;
  std::vector<Pending>& members_;
  Store& store_;
  std::size_t depth_ = 0;
  Error error_;
};

bool DocumentReader::fail(const char* message, const char* at) {
  auto [line, column] = position(text_, static_cast<std::size_t>(at - text_.data()));
  error_ = Error{message, line, column};
  return false;
}

// At the end of the text, reading stopped at its last byte.
bool DocumentReader::fail_eof(const char* message) {
  if (text_.empty()) {
    error_ = Error{message, 1, 0};
    return false;
  }
  return fail(message, end_ - 1);
}

bool DocumentReader::read_escape(std::string& buffer) {
  // p_ is at the backslash.
  if (++p_ == end_) return fail_eof("EOF while parsing a string");
  char c = *p_++;
  switch (c) {
    case '"': buffer.push_back('"'); return true;
    case '\\': buffer.push_back('\\'); return true;
    case '/': buffer.push_back('/'); return true;
    case 'b': buffer.push_back('\b'); return true;
    case 'f': buffer.push_back('\f'); return true;
    case 'n': buffer.push_back('\n'); return true;
    case 'r': buffer.push_back('\r'); return true;
    case 't': buffer.push_back('\t'); return true;
    case 'u': break;
    default: return fail("invalid escape", p_ - 1);
  }
  auto hex4 = [&](std::uint32_t& cp) {
    cp = 0;
    for (int i = 0; i < 4; ++i) {
      if (p_ == end_) return fail_eof("EOF while parsing a string");
      int h = hex_value(*p_);
      if (h < 0) return fail("invalid escape", p_);
      cp = cp << 4 | static_cast<std::uint32_t>(h);
      ++p_;
    }
    return true;
  };
  std::uint32_t cp;
  if (!hex4(cp)) return false;
  if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("invalid unicode code point", p_ - 1);
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') {
      if (p_ == end_ || (end_ - p_ == 1 && *p_ == '\\')) return fail_eof("EOF while parsing a string");
      return fail("invalid unicode code point", p_ - 1);
    }
    p_ += 2;
    std::uint32_t low;
    if (!hex4(low)) return false;
    if (low < 0xDC00 || low > 0xDFFF) return fail("invalid unicode code point", p_ - 1);
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  }
  append_utf8(buffer, cp);
  return true;
}

// p_ is at the opening quote. Without escapes the string is the text's own bytes; with
// them it is decoded onto the end of the store.
bool DocumentReader::read_string(Text& out) {
  const char* start = ++p_;
  std::string& chars = store_.chars;
  bool escaped = false;
  std::size_t mark = 0;
  for (;;) {
    p_ = skip_plain(p_, end_);
    if (p_ == end_) return fail_eof("EOF while parsing a string");
    switch (kStringClass.c[static_cast<std::uint8_t>(*p_)]) {
      case kQuote:
        if (escaped) {
          chars.append(start, p_);
          out = Text{static_cast<std::uint32_t>(mark), static_cast<std::uint32_t>(chars.size() - mark)};
        } else {
          out = Text{offset(start), static_cast<std::uint32_t>(p_ - start)};
        }
        ++p_;
        return true;
      case kBackslash:
        if (!escaped) {
          escaped = true;
          mark = chars.size();
        }
        chars.append(start, p_);
        if (!read_escape(chars)) return false;
        start = p_;
        break;
      case kControl: return fail("control character found while parsing a string", p_);
      default: {
        auto* u = reinterpret_cast<const unsigned char*>(p_);
        int n = detail::utf8_length(u, reinterpret_cast<const unsigned char*>(end_));
        if (n == 0) {
          // A sequence cut short by the end of the text is an unfinished string.
          int needed = *u >= 0xF0 ? 4 : *u >= 0xE0 ? 3 : 2;
          if (*u >= 0xC2 && *u <= 0xF4 && end_ - p_ < needed) return fail_eof("EOF while parsing a string");
          return fail("invalid UTF-8", p_);
        }
        p_ += n;
        break;
      }
    }
  }
}

bool DocumentReader::read_number(NodeRecord& out) {
  const char* start = p_;
  bool negative = false;
  if (*p_ == '-') {
    negative = true;
    if (++p_ == end_) return fail_eof("EOF while parsing a value");
  }
  std::uint64_t n = 0;
  bool big = false;  // beyond 64 bits
  if (*p_ == '0') {
    ++p_;
    if (p_ < end_ && is_digit(*p_)) return fail("invalid number", p_);
  } else if (is_digit(*p_)) {
    const char* digits = p_;
    while (p_ < end_ && is_digit(*p_)) {
      std::uint64_t d = static_cast<std::uint64_t>(*p_ - '0');
      if (!big) {
        if (p_ - digits < 19) {
          n = n * 10 + d;  // 19 digits always fit
        } else if (__builtin_mul_overflow(n, 10, &n) || __builtin_add_overflow(n, d, &n)) {
          big = true;
        }
      }
      ++p_;
    }
  } else {
    return fail("invalid number", p_);
  }
  bool fraction = false;
  if (p_ < end_ && *p_ == '.') {
    fraction = true;
    if (++p_ == end_) return fail_eof("EOF while parsing a value");
    if (!is_digit(*p_)) return fail("invalid number", p_);
    while (p_ < end_ && is_digit(*p_)) ++p_;
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    fraction = true;
    if (++p_ == end_) return fail_eof("EOF while parsing a value");
    if (*p_ == '+' || *p_ == '-') {
      if (++p_ == end_) return fail_eof("EOF while parsing a value");
    }
    if (!is_digit(*p_)) return fail("invalid number", p_);
    while (p_ < end_ && is_digit(*p_)) ++p_;
  }
  if (!fraction && !big) {
    if (!negative) {
      out.kind = Kind::Unsigned;
      out.u = n;
      return true;
    }
    // -0 has no negative integer: it stays a float, keeping its sign.
    if (n != 0 && n <= (std::uint64_t{1} << 63)) {
      out.kind = Kind::Negative;
      out.i = static_cast<std::int64_t>(std::uint64_t{0} - n);
      return true;
    }
  }
  double d = 0;
  auto [ptr, ec] = std::from_chars(start, p_, d);
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: decide which from the decimal exponent.
    const char* q = start + (negative ? 1 : 0);
    long long magnitude = 0;  // position of the first significant digit, 0 for the units
    const char* intend = q;
    while (intend < p_ && is_digit(*intend)) ++intend;
    const char* first = q;
    while (first < p_ && (*first == '0' || *first == '.')) ++first;
    if (first < p_ && is_digit(*first)) {
      if (first < intend) {
        magnitude = intend - first - 1;
      } else {
        magnitude = -(first - intend);  // counting the point
      }
    }
    const char* e = std::find_if(q, p_, [](char c) { return c == 'e' || c == 'E'; });
    if (e != p_) {
      long long exp = 0;
      bool eneg = false;
      const char* r = e + 1;
      if (*r == '+' || *r == '-') eneg = *r++ == '-';
      for (; r < p_; ++r) exp = std::min<long long>(exp * 10 + (*r - '0'), 1'000'000'000);
      magnitude += eneg ? -exp : exp;
    }
    if (magnitude > 0) return fail("number out of range", p_ - 1);
    d = negative ? -0.0 : 0.0;
  } else if (ec != std::errc() || ptr != p_) {
    return fail("invalid number", start);
  }
  out.kind = Kind::Float;
  out.d = d;
  return true;
}

bool DocumentReader::read_scalar(NodeRecord& out) {
  const char* start = p_;
  switch (*p_) {
    case '"':
      out.kind = Kind::String;
      if (!read_string(out.s)) return false;
      break;
    case 't':
    case 'f':
    case 'n': {
      static constexpr std::string_view words[] = {"true", "false", "null"};
      std::string_view word = words[*p_ == 't' ? 0 : *p_ == 'f' ? 1 : 2];
      if (static_cast<std::size_t>(end_ - p_) >= word.size() && std::memcmp(p_, word.data(), word.size()) == 0) {
        p_ += word.size();
      } else {
        for (char c : word) {
          if (p_ == end_) return fail_eof("EOF while parsing a value");
          if (*p_ != c) return fail("expected value", p_);
          ++p_;
        }
      }
      if (word[0] == 'n') {
        out.kind = Kind::Null;
        out.u = 0;
      } else {
        out.kind = Kind::Bool;
        out.u = 0;
        out.b = word[0] == 't';
      }
      break;
    }
    default:
      if (*p_ == '-' || is_digit(*p_)) {
        if (!read_number(out)) return false;
        break;
      }
      return fail("expected value", p_);
  }
  out.begin = offset(start);
  out.end = offset(p_);
  return true;
}

bool DocumentReader::open(bool object) {
  if (depth_ >= options_.max_depth) return fail("recursion limit exceeded", p_);
  if (frames_.size() == depth_) frames_.emplace_back();
  Frame& f = frames_[depth_++];
  f.object = object;
  f.begin = offset(p_);
  f.start = object ? members_.size() : elements_.size();
  f.indexed = 0;
  ++p_;
  return true;
}

NodeRecord DocumentReader::close_array() {
  Frame& f = frames_[--depth_];
  NodeRecord v;
  v.kind = Kind::Array;
  v.c.first = static_cast<std::uint32_t>(store_.nodes.size());
  v.c.count = static_cast<std::uint32_t>(elements_.size() - f.start);
  store_.nodes.insert(store_.nodes.end(), elements_.begin() + static_cast<std::ptrdiff_t>(f.start), elements_.end());
  elements_.resize(f.start);
  v.begin = f.begin;
  v.end = offset(p_);
  return v;
}

NodeRecord DocumentReader::close_object() {
  Frame& f = frames_[--depth_];
  NodeRecord v;
  v.kind = Kind::Object;
  v.c.first = static_cast<std::uint32_t>(store_.members.size());
  v.c.count = static_cast<std::uint32_t>(members_.size() - f.start);
  auto node = static_cast<std::uint32_t>(store_.nodes.size());
  for (std::size_t slot = f.start; slot < members_.size(); ++slot) {
    Pending& m = members_[slot];
    store_.nodes.push_back(m.value);
    m.record.value = node++;
    store_.members.push_back(m.record);
  }
  members_.resize(f.start);
  v.begin = f.begin;
  v.end = offset(p_);
  return v;
}

void DocumentReader::rebuild_index(Frame& f, std::size_t capacity) {
  f.index.assign(capacity, 0);
  f.indexed = 0;
  for (std::size_t slot = f.start; slot < members_.size(); ++slot) index_member(f, slot);
}

void DocumentReader::index_member(Frame& f, std::size_t slot) {
  std::size_t mask = f.index.size() - 1;
  std::size_t h = std::hash<std::string_view>{}(view(members_[slot].record.key)) & mask;
  while (f.index[h] != 0) h = (h + 1) & mask;
  f.index[h] = static_cast<std::uint32_t>(slot - f.start + 1);
  ++f.indexed;
}

// The slot of the member with this key, or members_.size() when there is none.
std::size_t DocumentReader::find_member(Frame& f, std::string_view key, std::uint64_t print) {
  std::size_t count = members_.size() - f.start;
  if (count <= kLinearMembers) {
    for (std::size_t slot = f.start; slot < members_.size(); ++slot)
      if (members_[slot].print == print && view(members_[slot].record.key) == key) return slot;
    return members_.size();
  }
  if (f.indexed == 0 || f.indexed * 2 >= f.index.size()) {
    std::size_t capacity = 64;
    while (capacity < count * 4) capacity *= 2;
    rebuild_index(f, capacity);
  }
  std::size_t mask = f.index.size() - 1;
  std::size_t h = std::hash<std::string_view>{}(key) & mask;
  while (std::uint32_t e = f.index[h]) {
    std::size_t slot = f.start + e - 1;
    if (view(members_[slot].record.key) == key) return slot;
    h = (h + 1) & mask;
  }
  return members_.size();
}

// p_ is at the place of a key in an object; reads it and the colon after it.
bool DocumentReader::read_key() {
  if (p_ == end_) return fail_eof("EOF while parsing a value");
  if (*p_ != '"') return fail("key must be a string", p_);
  Frame& f = frames_[depth_ - 1];
  const char* start = p_;
  std::size_t mark = store_.chars.size();
  Text key;
  if (!read_string(key)) return false;
  std::size_t slot = members_.size();
  std::uint64_t print = 0;
  if (!options_.keep_duplicates) {
    print = fingerprint(view(key));
    slot = find_member(f, view(key), print);
  }
  if (slot == members_.size()) {
    members_.push_back(Pending{MemberRecord{key, 0, 0, 0}, print, NodeRecord()});
    if (f.indexed != 0) index_member(f, slot);
  } else {
    store_.chars.resize(mark);  // the first writing's key serves
    store_.repeated = true;
  }
  // A repeated key keeps its first place; key and value spans are those of its last writing.
  MemberRecord& m = members_[slot].record;
  m.key_begin = offset(start);
  m.key_end = offset(p_);
  f.target = slot;
  skip_space();
  if (p_ == end_) return fail_eof("EOF while parsing an object");
  if (*p_ != ':') return fail("expected `:`", p_);
  ++p_;
  return true;
}

bool DocumentReader::run() {
  if (text_.size() > std::numeric_limits<std::uint32_t>::max() / 2) {
    error_ = Error{"text too long", 1, 0};
    return false;
  }
  NodeRecord current;
  for (;;) {
    // Read a value: a scalar whole, or the opening of a container.
    skip_space();
    if (p_ == end_) return fail_eof("EOF while parsing a value");
    if (*p_ == '[' || *p_ == '{') {
      bool object = *p_ == '{';
      if (!open(object)) return false;
      skip_space();
      if (p_ == end_) return fail_eof(object ? "EOF while parsing an object" : "EOF while parsing a list");
      if (*p_ == (object ? '}' : ']')) {
        ++p_;
        current = object ? close_object() : close_array();
      } else if (object) {
        if (!read_key()) return false;
        continue;
      } else {
        continue;
      }
    } else if (!read_scalar(current)) {
      return false;
    }

    // Place the finished value, closing containers as long as they end here.
    for (;;) {
      if (depth_ == 0) {
        skip_space();
        if (p_ != end_) return fail("trailing characters", p_);
        store_.nodes.push_back(current);
        return true;
      }
      Frame& f = frames_[depth_ - 1];
      if (!f.object) {
        elements_.push_back(current);
        skip_space();
        if (p_ == end_) return fail_eof("EOF while parsing a list");
        if (*p_ == ',') {
          ++p_;
          skip_space();
          if (p_ < end_ && *p_ == ']') return fail("trailing comma", p_);
          break;
        }
        if (*p_ == ']') {
          ++p_;
          current = close_array();
          continue;
        }
        return fail("expected `,` or `]`", p_);
      }
      members_[f.target].value = current;
      skip_space();
      if (p_ == end_) return fail_eof("EOF while parsing an object");
      if (*p_ == ',') {
        ++p_;
        skip_space();
        if (p_ < end_ && *p_ == '}') return fail("trailing comma", p_);
        if (!read_key()) return false;
        break;
      }
      if (*p_ == '}') {
        ++p_;
        current = close_object();
        continue;
      }
      return fail("expected `,` or `}`", p_);
    }
  }
}

util::Result<Document, Error> DocumentReader::read(std::string_view text, const Options& options) {
  thread_local Scratch kept;
  Scratch own;
  Scratch& scratch = kept.busy ? own : kept;
  scratch.busy = true;
  Document doc;
  Store& store = *doc.data_;
  // Escapes only ever shorten a string, so the decoded ones fit in as much again; most
  // texts need far less.
  store.chars.reserve(text.size() + text.size() / 8 + 16);
  store.chars.assign(text);
  store.text_size = text.size();
  store.nodes.reserve(text.size() / 16 + 4);
  store.members.reserve(text.size() / 24 + 4);
  DocumentReader reader(text, options, scratch, store);
  bool ok = reader.run();
  scratch.release();
  if (!ok) return util::err(std::move(reader.error_));
  return doc;
}

Document::Document() : data_(std::make_unique<detail::Store>()) {}

util::Result<Document, Error> read(std::string_view text, const Options& options) {
  return DocumentReader::read(text, options);
}

util::Result<Value, Error> parse(std::string_view text, const Options& options) {
  return read(text, options).transform([](const Document& doc) { return doc.root().to_value(); });
}

std::string Error::text() const {
  return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

std::pair<std::size_t, std::size_t> position(std::string_view text, std::size_t offset) {
  std::size_t stop = std::min(offset, text.size());
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < stop; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return {line, offset - line_start + 1};
}
}  // namespace json

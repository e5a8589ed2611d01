// The reader as it was before the flat document: it builds json::Value trees directly. Kept
// here only so that the fuzz target can compare the two.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <functional>
#include <limits>
#include <system_error>

#include "json/json.h"
#include "json/utf8.h"
#include "old_read.h"

namespace old_json {

using json::Array;
using json::Error;
using json::Member;
using json::Object;
using json::Options;
using json::Value;
using json::position;
namespace detail = ::json::detail;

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

// Eight bytes at a time while none of them needs a look: no quote, backslash, control
// character or byte of a multi-byte sequence.
inline const char* skip_plain(const char* p, const char* end) {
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

struct Frame {
  bool object = false;
  std::uint32_t begin = 0;  // offset of the bracket
  std::size_t start = 0;    // first slot in values_ or members_
  std::size_t target = 0;   // the member whose value comes next
  // Hash index of the members (slot + 1 per entry, 0 free), built for large objects.
  std::vector<std::uint32_t> index;
  std::size_t indexed = 0;
};

// The reader's working stacks. One set per thread is kept from text to text, so that
// reading many answers does not grow them anew each time.
struct Scratch {
  std::vector<Frame> frames;  // kept across containers so their indexes are reused
  std::vector<Value> values;
  std::vector<Member> members;
  std::string buffer;
  bool busy = false;

  void release() {
    values.clear();
    members.clear();
    // Do not keep what one unusually large text needed.
    constexpr std::size_t keep = 1 << 14;
    if (values.capacity() > keep) std::vector<Value>().swap(values);
    if (members.capacity() > keep) std::vector<Member>().swap(members);
    if (frames.size() > 256) frames.resize(256);
    for (Frame& f : frames)
      if (f.index.capacity() > keep) std::vector<std::uint32_t>().swap(f.index);
    if (buffer.capacity() > keep) std::string().swap(buffer);
    busy = false;
  }
};

class Reader {
 public:
  Reader(std::string_view text, const Options& options, Scratch& scratch)
      : text_(text),
        p_(text.data()),
        end_(text.data() + text.size()),
        options_(options),
        frames_(scratch.frames),
        values_(scratch.values),
        members_(scratch.members),
        buffer_(scratch.buffer) {}

  util::Result<Value, Error> run();

 private:
  std::uint32_t offset(const char* at) const { return static_cast<std::uint32_t>(at - text_.data()); }
  void skip_space() {
    while (p_ < end_ && is_space(*p_)) ++p_;
  }
  bool fail(const char* message, const char* at);
  bool fail_eof(const char* message);

  bool read_scalar(Value& out);
  bool read_string(std::string_view& view, std::string& buffer, bool& escaped);
  bool read_escape(std::string& buffer);
  bool read_number(Value& out);
  bool read_key();
  bool open(bool object);
  Value close_array();
  Value close_object();
  std::size_t find_member(Frame& f, std::string_view key);
  void index_member(Frame& f, std::size_t slot);
  void rebuild_index(Frame& f, std::size_t capacity);

  std::string_view text_;
  const char* p_;
  const char* end_;
  const Options& options_;
  std::vector<Frame>& frames_;
  std::vector<Value>& values_;
  std::vector<Member>& members_;
  std::string& buffer_;
  std::size_t depth_ = 0;
  Error error_;
};

bool Reader::fail(const char* message, const char* at) {
  auto [line, column] = position(text_, static_cast<std::size_t>(at - text_.data()));
  error_ = Error{message, line, column};
  return false;
}

// At the end of the text, reading stopped at its last byte.
bool Reader::fail_eof(const char* message) {
  if (text_.empty()) {
    error_ = Error{message, 1, 0};
    return false;
  }
  return fail(message, end_ - 1);
}

bool Reader::read_escape(std::string& buffer) {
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

// p_ is at the opening quote. Without escapes the result is a view into the text;
// with them it is decoded into `buffer`.
bool Reader::read_string(std::string_view& view, std::string& buffer, bool& escaped) {
  const char* start = ++p_;
  escaped = false;
  for (;;) {
    p_ = skip_plain(p_, end_);
    if (p_ == end_) return fail_eof("EOF while parsing a string");
    switch (kStringClass.c[static_cast<std::uint8_t>(*p_)]) {
      case kQuote:
        if (escaped) {
          buffer.append(start, p_);
        } else {
          view = std::string_view(start, static_cast<std::size_t>(p_ - start));
        }
        ++p_;
        return true;
      case kBackslash:
        if (!escaped) {
          escaped = true;
          buffer.clear();
        }
        buffer.append(start, p_);
        if (!read_escape(buffer)) return false;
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

bool Reader::read_number(Value& out) {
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
      out = Value(static_cast<unsigned long long>(n));
      return true;
    }
    // -0 has no negative integer: it stays a float, keeping its sign.
    if (n != 0 && n <= (std::uint64_t{1} << 63)) {
      out = Value(static_cast<long long>(std::uint64_t{0} - n));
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
  out = Value(d);
  return true;
}

bool Reader::read_scalar(Value& out) {
  const char* start = p_;
  switch (*p_) {
    case '"': {
      std::string_view view;
      bool escaped;
      if (!read_string(view, buffer_, escaped)) return false;
      out = escaped ? Value(buffer_) : Value(view);
      break;
    }
    case 't':
    case 'f':
    case 'n': {
      static constexpr std::string_view words[] = {"true", "false", "null"};
      std::string_view word = words[*p_ == 't' ? 0 : *p_ == 'f' ? 1 : 2];
      for (char c : word) {
        if (p_ == end_) return fail_eof("EOF while parsing a value");
        if (*p_ != c) return fail("expected value", p_);
        ++p_;
      }
      if (word[0] == 'n') out = Value();
      else out = Value(word[0] == 't');
      break;
    }
    default:
      if (*p_ == '-' || is_digit(*p_)) {
        if (!read_number(out)) return false;
        break;
      }
      return fail("expected value", p_);
  }
  out.set_span(offset(start), offset(p_));
  return true;
}

bool Reader::open(bool object) {
  if (depth_ >= options_.max_depth) return fail("recursion limit exceeded", p_);
  if (frames_.size() == depth_) frames_.emplace_back();
  Frame& f = frames_[depth_++];
  f.object = object;
  f.begin = offset(p_);
  f.start = object ? members_.size() : values_.size();
  f.indexed = 0;
  ++p_;
  return true;
}

Value Reader::close_array() {
  Frame& f = frames_[--depth_];
  auto first = values_.begin() + static_cast<std::ptrdiff_t>(f.start);
  Value v(Array(std::make_move_iterator(first), std::make_move_iterator(values_.end())));
  values_.erase(first, values_.end());
  v.set_span(f.begin, offset(p_));
  return v;
}

Value Reader::close_object() {
  Frame& f = frames_[--depth_];
  auto first = members_.begin() + static_cast<std::ptrdiff_t>(f.start);
  Value v(Object(std::make_move_iterator(first), std::make_move_iterator(members_.end())));
  members_.erase(first, members_.end());
  v.set_span(f.begin, offset(p_));
  return v;
}

void Reader::rebuild_index(Frame& f, std::size_t capacity) {
  f.index.assign(capacity, 0);
  f.indexed = 0;
  for (std::size_t slot = f.start; slot < members_.size(); ++slot) index_member(f, slot);
}

void Reader::index_member(Frame& f, std::size_t slot) {
  std::size_t mask = f.index.size() - 1;
  std::size_t h = std::hash<std::string_view>{}(members_[slot].key) & mask;
  while (f.index[h] != 0) h = (h + 1) & mask;
  f.index[h] = static_cast<std::uint32_t>(slot - f.start + 1);
  ++f.indexed;
}

// The slot of the member with this key, or members_.size() when there is none.
std::size_t Reader::find_member(Frame& f, std::string_view key) {
  std::size_t count = members_.size() - f.start;
  if (count <= kLinearMembers) {
    for (std::size_t slot = f.start; slot < members_.size(); ++slot)
      if (members_[slot].key == key) return slot;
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
    if (members_[slot].key == key) return slot;
    h = (h + 1) & mask;
  }
  return members_.size();
}

// p_ is at the place of a key in an object; reads it and the colon after it.
bool Reader::read_key() {
  if (p_ == end_) return fail_eof("EOF while parsing a value");
  if (*p_ != '"') return fail("key must be a string", p_);
  Frame& f = frames_[depth_ - 1];
  const char* start = p_;
  std::string_view view;
  bool escaped;
  if (!read_string(view, buffer_, escaped)) return false;
  std::string_view key = escaped ? std::string_view(buffer_) : view;
  std::size_t slot = members_.size();
  if (!options_.keep_duplicates) slot = find_member(f, key);
  if (slot == members_.size()) {
    members_.push_back(Member{std::string(key), Value()});
    if (f.indexed != 0) index_member(f, slot);
  }
  // A repeated key keeps its first place; key and value spans are those of its last writing.
  Member& m = members_[slot];
  m.key_begin = offset(start);
  m.key_end = offset(p_);
  f.target = slot;
  skip_space();
  if (p_ == end_) return fail_eof("EOF while parsing an object");
  if (*p_ != ':') return fail("expected `:`", p_);
  ++p_;
  return true;
}

util::Result<Value, Error> Reader::run() {
  if (text_.size() > std::numeric_limits<std::uint32_t>::max())
    return util::err(Error{"text too long", 1, 0});
  Value current;
  for (;;) {
    // Read a value: a scalar whole, or the opening of a container.
    skip_space();
    if (p_ == end_) {
      fail_eof("EOF while parsing a value");
      return util::err(std::move(error_));
    }
    if (*p_ == '[' || *p_ == '{') {
      bool object = *p_ == '{';
      if (!open(object)) return util::err(std::move(error_));
      skip_space();
      if (p_ == end_) {
        fail_eof(object ? "EOF while parsing an object" : "EOF while parsing a list");
        return util::err(std::move(error_));
      }
      if (*p_ == (object ? '}' : ']')) {
        ++p_;
        current = object ? close_object() : close_array();
      } else if (object) {
        if (!read_key()) return util::err(std::move(error_));
        continue;
      } else {
        continue;
      }
    } else if (!read_scalar(current)) {
      return util::err(std::move(error_));
    }

    // Place the finished value, closing containers as long as they end here.
    for (;;) {
      if (depth_ == 0) {
        skip_space();
        if (p_ != end_) {
          fail("trailing characters", p_);
          return util::err(std::move(error_));
        }
        return current;
      }
      Frame& f = frames_[depth_ - 1];
      if (!f.object) {
        values_.push_back(std::move(current));
        skip_space();
        if (p_ == end_) {
          fail_eof("EOF while parsing a list");
          return util::err(std::move(error_));
        }
        if (*p_ == ',') {
          ++p_;
          skip_space();
          if (p_ < end_ && *p_ == ']') {
            fail("trailing comma", p_);
            return util::err(std::move(error_));
          }
          break;
        }
        if (*p_ == ']') {
          ++p_;
          current = close_array();
          continue;
        }
        fail("expected `,` or `]`", p_);
        return util::err(std::move(error_));
      }
      members_[f.target].value = std::move(current);
      skip_space();
      if (p_ == end_) {
        fail_eof("EOF while parsing an object");
        return util::err(std::move(error_));
      }
      if (*p_ == ',') {
        ++p_;
        skip_space();
        if (p_ < end_ && *p_ == '}') {
          fail("trailing comma", p_);
          return util::err(std::move(error_));
        }
        if (!read_key()) return util::err(std::move(error_));
        break;
      }
      if (*p_ == '}') {
        ++p_;
        current = close_object();
        continue;
      }
      fail("expected `,` or `}`", p_);
      return util::err(std::move(error_));
    }
  }
}

}  // namespace

util::Result<Value, Error> parse(std::string_view text, const Options& options) {
  thread_local Scratch kept;
  if (kept.busy) {
    Scratch own;
    return Reader(text, options, own).run();
  }
  kept.busy = true;
  auto result = Reader(text, options, kept).run();
  kept.release();
  return result;
}

}  // namespace old_json

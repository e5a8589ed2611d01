#include "input/text.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <cstring>
#include <memory>
#include <string.h>

namespace input {

namespace {

constexpr std::string_view BULLET = "\xE2\x80\xA2";

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A break iterator over the UTF-8 text itself, so that its positions are byte offsets.
class Breaks {
 public:
  Breaks(UBreakIteratorType type, std::string_view text) {
    UErrorCode e = U_ZERO_ERROR;
    ut_ = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &e);
    bi_ = ubrk_open(type, "", nullptr, 0, &e);
    if (U_SUCCESS(e)) ubrk_setUText(bi_, ut_, &e);
    ok_ = U_SUCCESS(e);
  }
  ~Breaks() {
    if (bi_) ubrk_close(bi_);
    if (ut_) utext_close(ut_);
  }
  Breaks(const Breaks&) = delete;
  Breaks& operator=(const Breaks&) = delete;
  bool ok() const { return ok_; }
  UBreakIterator* get() { return bi_; }

 private:
  UText* ut_ = nullptr;
  UBreakIterator* bi_ = nullptr;
  bool ok_ = false;
};

// Word segments are those ICU gives a word status (letters, numbers, ideographs...).
bool is_word(UBreakIterator* bi) { return ubrk_getRuleStatus(bi) >= UBRK_WORD_NONE_LIMIT; }

}  // namespace

std::string line_breaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::size_t char_floor(std::string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  while (at > 0 && continuation(text[at])) --at;
  return at;
}

std::size_t next_grapheme(std::string_view text, std::size_t at) {
  at = char_floor(text, at);
  if (at >= text.size()) return text.size();
  Breaks b(UBRK_CHARACTER, text);
  if (!b.ok()) {
    ++at;
    while (at < text.size() && continuation(text[at])) ++at;
    return at;
  }
  const int32_t n = ubrk_following(b.get(), static_cast<int32_t>(at));
  return n == UBRK_DONE ? text.size() : static_cast<std::size_t>(n);
}

std::size_t prev_grapheme(std::string_view text, std::size_t at) {
  at = char_floor(text, at);
  if (at == 0) return 0;
  Breaks b(UBRK_CHARACTER, text);
  if (!b.ok()) return char_floor(text, at - 1);
  const int32_t p = ubrk_preceding(b.get(), static_cast<int32_t>(at));
  return p == UBRK_DONE ? 0 : static_cast<std::size_t>(p);
}

std::size_t next_word(std::string_view text, std::size_t at) {
  at = char_floor(text, at);
  Breaks b(UBRK_WORD, text);
  if (!b.ok()) return text.size();
  for (int32_t e = ubrk_following(b.get(), static_cast<int32_t>(at)); e != UBRK_DONE; e = ubrk_next(b.get())) {
    if (is_word(b.get())) return static_cast<std::size_t>(e);
  }
  return text.size();
}

std::size_t prev_word(std::string_view text, std::size_t at) {
  at = char_floor(text, at);
  Breaks b(UBRK_WORD, text);
  if (!b.ok() || at == 0) return 0;
  // Walk the segments up to `at` and keep the start of the last word that begins before it.
  std::size_t found = 0;
  int32_t start = ubrk_first(b.get());
  for (int32_t e = ubrk_next(b.get()); e != UBRK_DONE; e = ubrk_next(b.get())) {
    if (static_cast<std::size_t>(start) >= at) break;
    if (is_word(b.get())) found = static_cast<std::size_t>(start);
    start = e;
  }
  return found;
}

Span word_at(std::string_view text, std::size_t at) {
  at = char_floor(text, at);
  if (text.empty()) return {};
  Breaks b(UBRK_WORD, text);
  if (!b.ok()) return {at, at};
  if (at >= text.size()) at = prev_grapheme(text, text.size());
  const int32_t end = ubrk_following(b.get(), static_cast<int32_t>(at));
  const int32_t start = ubrk_preceding(b.get(), end == UBRK_DONE ? static_cast<int32_t>(text.size()) : end);
  return Span{start == UBRK_DONE ? 0 : static_cast<std::size_t>(start),
              end == UBRK_DONE ? text.size() : static_cast<std::size_t>(end)};
}

std::string bullets(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (!continuation(c)) out += BULLET;
  return out;
}

std::size_t bullet_offset(std::string_view text, std::size_t byte) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i)
    if (!continuation(text[i])) ++chars;
  return chars * BULLET.size();
}

std::size_t text_offset(std::string_view text, std::size_t bullet_byte) {
  std::size_t chars = bullet_byte / BULLET.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (continuation(text[i])) continue;
    if (chars == 0) return i;
    --chars;
  }
  return text.size();
}

void wipe(std::string& s) {
  if (s.capacity() > 0) explicit_bzero(s.data(), s.capacity());
  s.clear();
}

}  // namespace input

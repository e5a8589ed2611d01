#include "voice/words.h"

#include <algorithm>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "log/log.h"
#include "util/utf8.h"
#include "voice/lists.h"

namespace voice {

namespace {

namespace utf8 = util::utf8;

constexpr char32_t RIGHT_QUOTE = 0x2019;
constexpr std::size_t TAG_LIMIT = 40;

bool letter_or_digit(char32_t c) {
  auto u = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
  auto type = u_charType(u);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

void append(std::string& out, char32_t c) {
  char buf[4];
  std::size_t n = 0;
  U8_APPEND_UNSAFE(buf, n, static_cast<UChar32>(c));
  out.append(buf, n);
}

// The character at byte i, or an invalid one byte long.
utf8::Decoded at(std::string_view text, std::size_t i) { return utf8::decode(text, i); }

bool white_at(std::string_view text, std::size_t i) {
  if (i >= text.size()) return false;
  auto d = at(text, i);
  return d.valid && utf8::white_space(d.code);
}

bool ends_white(std::string_view text) {
  if (text.empty()) return false;
  std::size_t start = text.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xc0) == 0x80) --start;
  auto d = at(text, start);
  return d.valid && start + d.length == text.size() && utf8::white_space(d.code);
}

bool begins_with_any(std::string_view text, std::initializer_list<std::string_view> marks) {
  return std::any_of(marks.begin(), marks.end(), [&](std::string_view m) { return text.starts_with(m); });
}

// Punctuation that takes no space before it when pieces are joined.
bool joins_tight(std::string_view text) { return begins_with_any(text, {".", ",", ";", ":", "!", "?", "…"}); }

std::size_t chars(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); i += at(text, i).length) ++n;
  return n;
}

std::string_view trim_end(std::string_view text) {
  std::string_view t = utf8::trim(text);
  return text.substr(0, static_cast<std::size_t>(t.data() - text.data()) + t.size());
}

}  // namespace

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  bool meaningful = false;
  auto finish = [&] {
    if (meaningful) out.push_back(std::move(word));
    word.clear();
    meaningful = false;
  };
  for (std::size_t i = 0; i < text.size();) {
    auto d = at(text, i);
    i += d.length;
    if (!d.valid) {
      finish();
    } else if (d.code == '\'' || d.code == RIGHT_QUOTE) {
      word += '\'';
    } else if (letter_or_digit(d.code)) {
      append(word, static_cast<char32_t>(u_tolower(static_cast<UChar32>(d.code))));
      meaningful = true;
    } else {
      finish();
    }
  }
  finish();
  return out;
}

std::vector<std::string> utterances(const std::vector<Piece>& pieces) {
  std::vector<std::string> out;
  std::optional<std::uint64_t> latest_end;
  for (const Piece& p : pieces) {
    if (p.text.empty()) continue;
    std::uint64_t gap = latest_end && p.start_ms > *latest_end ? p.start_ms - *latest_end : 0;
    if (!latest_end || gap >= UTTERANCE_GAP_MS) {
      out.push_back(p.text);
    } else {
      std::string& current = out.back();
      bool spaced = gap >= 700 && !ends_white(current) && !white_at(p.text, 0) &&
                    !begins_with_any(p.text, {",", ".", ";", ":", "!", "?", ")", "]", "…"});
      if (spaced) current += ' ';
      current += p.text;
    }
    latest_end = latest_end ? std::max(*latest_end, p.end_ms) : p.end_ms;
  }
  return out;
}

std::vector<std::string_view> cut(std::string_view text, Enders enders) {
  std::vector<std::string_view> spans;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t next = i + at(text, i).length;
    bool breaks = text[i] == '\n';
    if (!breaks) {
      std::string_view rest = text.substr(i);
      auto is_ender = [&](std::string_view e) { return rest.starts_with(e) && (next = i + e.size(), true); };
      bool ender = enders == Enders::Sentences
                       ? std::any_of(std::begin(SENTENCE_ENDERS), std::end(SENTENCE_ENDERS), is_ender)
                       : std::any_of(std::begin(CLAUSE_ENDERS), std::end(CLAUSE_ENDERS), is_ender);
      breaks = ender && (next == text.size() || white_at(text, next));
    }
    if (breaks) {
      spans.push_back(text.substr(begin, next - begin));
      begin = next;
    }
    i = next;
  }
  if (begin < text.size()) spans.push_back(text.substr(begin));
  return spans;
}

std::string tidy(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (white_at(text, i)) i += at(text, i).length;
    std::size_t start = i;
    while (i < text.size() && !white_at(text, i)) i += at(text, i).length;
    if (start == i) break;
    std::string_view word = text.substr(start, i - start);
    if (!out.empty() && !begins_with_any(word, {",", "!", "?", ":", ";"})) out += ' ';
    out += word;
  }
  return out;
}

std::string without_tags(std::string_view text) {
  // A tag cut off at the start of the transcript: only its closing bracket arrived.
  std::size_t close = text.find(']');
  if (close != std::string_view::npos && text.substr(0, close).find('[') == std::string_view::npos &&
      chars(text.substr(0, close)) <= TAG_LIMIT) {
    text.remove_prefix(close + 1);
  }
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t open = text.find('[', i);
    if (open == std::string_view::npos) {
      out += text.substr(i);
      break;
    }
    out += text.substr(i, open - i);
    std::size_t next_open = text.find('[', open + 1);
    std::size_t shut = text.find(']', open + 1);
    if (shut != std::string_view::npos && shut < next_open) {
      if (chars(text.substr(open + 1, shut - open - 1)) <= TAG_LIMIT) {
        i = shut + 1;
      } else {
        out += '[';
        i = open + 1;
      }
      continue;
    }
    // An opened tag that never closes: it and the word right after it go.
    std::size_t end = open + 1;
    while (end < text.size() && text[end] != '[' && text[end] != ']' && !white_at(text, end)) {
      end += at(text, end).length;
    }
    if (chars(text.substr(open + 1, end - open - 1)) <= TAG_LIMIT) {
      i = end;
    } else {
      out += '[';
      i = open + 1;
    }
  }
  return out;
}

std::string_view bare(std::string_view text) {
  for (;;) {
    if (white_at(text, 0)) {
      text.remove_prefix(at(text, 0).length);
    } else if (joins_tight(text)) {
      text.remove_prefix(text.starts_with("…") ? std::string_view("…").size() : 1);
    } else {
      return text;
    }
  }
}

std::string join(const std::vector<std::string>& texts) {
  std::string out;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (k > 0 && !joins_tight(texts[k])) out += ' ';
    out += texts[k];
  }
  return out;
}

void keep(std::vector<std::string>& chunks, std::string& buffer) {
  std::string_view t = utf8::trim(buffer);
  if (!t.empty()) chunks.emplace_back(t);
  buffer.clear();
}

std::optional<std::size_t> is_social(const std::vector<std::string>& ws, std::size_t at_word) {
  std::optional<std::size_t> longest;
  for (std::string_view phrase : lists::social()) {
    std::size_t n = 0;
    std::size_t k = at_word;
    bool matches = true;
    while (matches && !phrase.empty()) {
      std::size_t space = phrase.find(' ');
      std::string_view word = phrase.substr(0, space);
      phrase = space == std::string_view::npos ? std::string_view() : phrase.substr(space + 1);
      matches = k < ws.size() && ws[k] == word;
      ++k;
      ++n;
    }
    if (matches && (!longest || n > *longest)) longest = n;
  }
  return longest;
}

Class class_of(std::string_view span) {
  auto ws = words(span);
  auto filler = [](const std::string& w) { return lists::holds(lists::fillers(), w); };
  if (std::all_of(ws.begin(), ws.end(), filler)) return Class::Filler;
  for (std::size_t i = 0; i < ws.size();) {
    if (filler(ws[i])) {
      ++i;
    } else if (auto n = is_social(ws, i)) {
      i += *n;
    } else {
      return Class::Task;
    }
  }
  return Class::Social;
}

std::optional<std::string> request_in(std::string_view utterance) {
  std::string text = tidy(without_tags(utterance));
  auto clauses = cut(text, Enders::Clauses);
  std::optional<std::size_t> first;
  std::optional<std::size_t> last;
  bool task = false;
  for (std::size_t k = 0; k < clauses.size(); ++k) {
    Class c = class_of(clauses[k]);
    task = task || c == Class::Task;
    if (c == Class::Social) continue;
    if (!first) first = k;
    last = k;
  }
  if (!task) return std::nullopt;
  std::size_t begin = static_cast<std::size_t>(clauses[*first].data() - text.data());
  std::size_t end = static_cast<std::size_t>(clauses[*last].data() - text.data()) + clauses[*last].size();
  std::string_view request = utf8::trim(std::string_view(text).substr(begin, end - begin));
  while (!request.empty() && (request.back() == ',' || request.back() == ':' || request.back() == ';')) {
    request.remove_suffix(1);
  }
  request = trim_end(request);
  if (request.empty()) return std::nullopt;
  return std::string(request);
}

std::vector<std::string> requests_in(const std::vector<std::string>& us) {
  std::vector<std::string> out;
  for (const auto& u : us) {
    if (auto r = request_in(u)) out.push_back(std::move(*r));
  }
  return out;
}

bool wants_again(std::string_view text) {
  auto ws = words(text);
  std::size_t begin = 0;
  std::size_t end = ws.size();
  while (begin < end && lists::holds(lists::leading(), ws[begin])) ++begin;
  while (end > begin && lists::holds(lists::trailing(), ws[end - 1])) --end;
  std::string rest;
  for (std::size_t k = begin; k < end; ++k) {
    if (k > begin) rest += ' ';
    rest += ws[k];
  }
  return lists::holds(lists::again(), rest);
}

std::vector<std::string> task_from(const std::vector<std::string>& requests) {
  std::vector<std::string> out;
  for (const auto& r : requests) {
    if (!wants_again(r)) out.push_back(r);
  }
  return out;
}

std::string redact(std::string_view text) {
  // The speech service's keys begin "sk-".
  constexpr std::string_view PREFIX = "sk-";
  auto key_char = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
           c == '_';
  };
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t found = text.find(PREFIX, i);
    if (found == std::string_view::npos) {
      out += text.substr(i);
      break;
    }
    out += text.substr(i, found + PREFIX.size() - i);
    i = found + PREFIX.size();
    // A key already masked stays as it is, so masking twice changes nothing.
    if (text.substr(i).starts_with("…")) continue;
    out += "…";
    while (i < text.size() && key_char(text[i])) ++i;
  }
  return out;
}

std::string meter(std::uint64_t seconds) {
  std::uint64_t cents = seconds / 12 % 100;
  return std::to_string(seconds / 60) + " min · $" + std::to_string(seconds / 1200) + "." + (cents < 10 ? "0" : "") +
         std::to_string(cents);
}

void say(std::string_view text) { log::say(text); }

}  // namespace voice

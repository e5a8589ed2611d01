// The text steps of a line, on byte offsets into UTF-8: character boundaries, grapheme
// and word steps (ICU's segmentation), line breaks and the masked form. Pure code.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace input {

// The text with every CR LF and every lone CR turned into LF.
std::string line_breaks(std::string_view text);

// An offset from outside (a caller, the input method) put on a character boundary: held
// to the text's length and moved back to the start of the character it falls in.
std::size_t char_floor(std::string_view text, std::size_t at);

// The grapheme boundary after and before `at` (the end or 0 at the ends).
std::size_t next_grapheme(std::string_view text, std::size_t at);
std::size_t prev_grapheme(std::string_view text, std::size_t at);
// The end of the word at or after `at`; the start of the word before `at`.
std::size_t next_word(std::string_view text, std::size_t at);
std::size_t prev_word(std::string_view text, std::size_t at);
// The word (or the run of spaces or the punctuation) around `at`.
struct Span {
  std::size_t start = 0, end = 0;
  bool operator==(const Span&) const = default;
};
Span word_at(std::string_view text, std::size_t at);

// The masked form: one "•" per character, and offsets between the two.
std::string bullets(std::string_view text);
std::size_t bullet_offset(std::string_view text, std::size_t byte);
std::size_t text_offset(std::string_view text, std::size_t bullet_byte);

// Overwrites a buffer that held a secret before it is freed or reused.
void wipe(std::string& s);

}  // namespace input

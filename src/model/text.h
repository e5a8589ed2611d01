// The filter every yard text passes before it is drawn or notified, and the small text
// helpers the model's word forms share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace model {

// The text with control characters, the line and paragraph separators and the
// bidirectional embedding, override and isolate controls removed; tab and line feed stay.
// The bidirectional controls go too, so that a command or a name shown for approval cannot
// be drawn in another order than the one it runs in. A byte that is no UTF-8 becomes U+FFFD,
// so the result is always UTF-8 and never holds what the filter removes.
std::string plain(std::string_view text);

// The text cut into lines at line feed, carriage return, U+000B, U+000C, U+0085, U+2028 and
// U+2029, each piece through `plain` and trimmed of white space, empty pieces left out.
std::vector<std::string> asker_lines(std::string_view text);
// The first of those lines, or the empty text.
std::string first_line(std::string_view text);

// The code point at byte i of UTF-8 text, moving i past it; a byte that starts no valid
// sequence is given as itself (0x80 to 0xFF) and counts as one byte.
char32_t next_char(std::string_view text, std::size_t& i);
// Unicode White_Space.
bool is_white(char32_t c);

// Trimmed of Unicode white space at both ends.
std::string_view trim(std::string_view text);

// A text that is not empty, begins with an ASCII letter or digit and holds only ASCII
// letters, digits and '-', '.', '/' and '_'.
bool safe_word(std::string_view text);
// A value put into a shell command: through `plain` with tab and line feed made spaces;
// a safe word unchanged, anything else between apostrophes with each apostrophe written
// '\''.
std::string shell_word(std::string_view value);
// The quoting alone, nothing filtered: for a command that is shown with what would not show
// made visible, rather than sent.
std::string quote_word(std::string_view value);

// Joins the texts with the separator between them.
std::string join(const std::vector<std::string>& parts, std::string_view separator);

// Whether the text begins with the prefix.
inline bool begins(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace model

// The text side of a voice session: heard transcript pieces become utterances, utterances
// become request texts, and key-shaped text is masked before anything is logged or shown.
// Everything here is pure except `say`, which logs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voice {

// One heard transcript piece, as the service sent it; the times are 0 when absent.
struct Piece {
  std::string text;
  std::uint64_t start_ms = 0;
  std::uint64_t end_ms = 0;
  bool operator==(const Piece&) const = default;
};

enum class Class { Social, Filler, Task };

// Pieces that start less than this after the latest end continue the utterance.
inline constexpr std::uint64_t UTTERANCE_GAP_MS = 2000;

// The words of a text: runs of letters, digits and apostrophes, lower case, U+2019 as "'".
std::vector<std::string> words(std::string_view text);
std::vector<std::string> utterances(const std::vector<Piece>& pieces);
std::vector<std::string> requests_in(const std::vector<std::string>& utterances);
std::optional<std::string> request_in(std::string_view utterance);
// The request texts without those that ask to hear the answer again.
std::vector<std::string> task_from(const std::vector<std::string>& requests);
bool wants_again(std::string_view text);
Class class_of(std::string_view span);
// The word count of the longest social phrase that matches at `at`.
std::optional<std::size_t> is_social(const std::vector<std::string>& words, std::size_t at);

// The enders of sentences (for speaking) and of clauses (for requests).
inline constexpr std::string_view SENTENCE_ENDERS[] = {".", "!", "?"};
inline constexpr std::string_view CLAUSE_ENDERS[] = {".", ",", ";", ":", "!", "?", "…"};
enum class Enders { Sentences, Clauses };
// Spans that cover the text in order: one ends after a line feed, and after an ender that
// white space or the end follows.
std::vector<std::string_view> cut(std::string_view text, Enders enders);
// The words between runs of white space joined by single spaces, none before , ! ? : ;
std::string tidy(std::string_view text);
// Without the transcript's bracketed tags ("[laughs]") of at most 40 characters.
std::string without_tags(std::string_view text);
// Without leading white space and punctuation.
std::string_view bare(std::string_view text);
// One space between texts, none before punctuation.
std::string join(const std::vector<std::string>& texts);
// Adds the trimmed buffer to the chunks when it is not empty, and empties it.
void keep(std::vector<std::string>& chunks, std::string& buffer);

// The text with the service's key-shaped tokens masked: the prefix stays, then "…".
std::string redact(std::string_view text);
// The talk meter: "{} min · ${}.{:02}", at five cents a minute counted by the second.
std::string meter(std::uint64_t seconds);
// Logs a text of the voice session.
void say(std::string_view text);

}  // namespace voice

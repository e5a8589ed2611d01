// What the window shows of a running session: the caption line of what was heard, and the
// words of what the session is doing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "voice/words.h"

namespace voice {

// The longest caption line, in characters.
inline constexpr std::size_t CAPTION_CHARS = 120;

class Caption {
 public:
  // Adds the piece unless its text is empty.
  void heard(Piece piece);
  void taken() { pieces_.clear(); }
  // The utterances without tags, tidied; empty ones left out.
  std::vector<std::string> text() const;
  // The utterances joined, at most 120 characters: a longer one keeps its end, from a word on,
  // after "…".
  std::string line() const;
  const std::vector<Piece>& pieces() const { return pieces_; }

 private:
  std::vector<Piece> pieces_;
};

struct State {
  enum Value : std::uint8_t { Listening, Working, Speaking };
  Value value = Listening;

  // "listening", "{} is working" with the counterpart's name, or "speaking".
  std::string words(std::string_view counterpart) const;
  bool operator==(const State&) const = default;
};

}  // namespace voice

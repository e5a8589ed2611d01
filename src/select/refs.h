// References to asks and beads found in a block of yard text. Pure code without Qt; the
// drawing of selectable text builds on it.
//
// The C library declares select(2) at global scope, so no global namespace can be called
// select; the module's namespace is `sel`, and a namespace that wants the short name writes
// `namespace select = ::sel;` inside itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sel {

// A byte range [begin, end) of a block's text.
struct Range {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool operator==(const Range&) const = default;
};

// One reference found in a block's text.
struct Ref {
  enum class Form : std::uint8_t {
    Ask,        // "ask 12": the ask number alone
    AskOnBead,  // "ask 12 on cab-3": an ask number and a bead id
    Bead,       // "cab-3": a bead id alone
  };
  Form form = Form::Bead;
  std::uint64_t ask = 0;
  // The bead id as written (AskOnBead, Bead).
  std::string bead;
  // The whole reference.
  Range range;
  // The bead id alone (AskOnBead, Bead; equal to `range` for Bead).
  Range bead_range;
  bool operator==(const Ref&) const = default;
};

// What a reference points to.
struct RefTarget {
  struct Ask {
    std::string bead;
    std::uint64_t ask = 0;
    bool open = false;
    bool operator==(const Ask&) const = default;
  };
  struct Bead {
    std::string name;
    bool operator==(const Bead&) const = default;
  };
  std::variant<Ask, Bead> value;
  bool operator==(const RefTarget&) const = default;
};

// A reference placed in a drawn text: its target, the markdown block it was found in, and
// its byte range in that block's text.
struct RefSpan {
  RefTarget target;
  std::size_t block = 0;
  Range range;
  bool operator==(const RefSpan&) const = default;
};

// The references of one block's text, sorted by where they start, none overlapping; text
// inside a bare web link gives none.
//
// An ask is the word "ask" (any case), spaces, an optional "#" and a number; "on" and a
// bead id may follow. A bead id is a name of ASCII letters, digits and '_' beginning with a
// letter, then one or more parts each a '-' and letters, digits or '_', optionally followed
// by '@' and the name of another yard. Standing alone, its last part must hold a digit, so
// that hyphenated words ("follow-up") are not taken for beads.
std::vector<Ref> refs(std::string_view text);

// The byte ranges of bare web links: "http://" or "https://" up to white space or an
// angle bracket, less what follows the link in the sentence: trailing punctuation and
// quotes (".,;:!?'\""), and closing parentheses that nothing inside the link opened.
std::vector<Range> links(std::string_view text);

}  // namespace sel

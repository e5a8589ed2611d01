// The lines of a conversation thread: one per letter, with the delivery words of the
// operator's own letters, groups, day breaks, corrections, references and ask previews.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/records.h"
#include "select/refs.h"

namespace model {

// A short preview of an open ask a letter refers to.
struct AskPreview {
  std::string bead;
  std::string first_line;
  std::string asker;
  std::string age;
  std::string kind_word;
  std::uint64_t ask = 0;
  bool operator==(const AskPreview&) const = default;
};

struct Entry {
  std::string at;
  std::string from;
  std::string text;
  std::vector<api::BlobRef> files;
  std::vector<sel::RefSpan> refs;
  std::vector<AskPreview> previews;
  std::vector<api::Reaction> reactions;
  std::optional<std::string> delivery;
  std::optional<std::string> day;
  std::uint64_t seq = 0;
  bool own = false;
  bool head = false;
  bool correction = false;
  bool operator==(const Entry&) const = default;
};

// Where entries worked out again differ from those kept: the `removed` entries at `at` gave
// way to `inserted` others.
struct EntrySplice {
  std::size_t at = 0;
  std::size_t removed = 0;
  std::size_t inserted = 0;
  bool operator==(const EntrySplice&) const = default;
};

// A cleaned letter text without its leading correction marker, and whether it had one.
std::pair<std::string, bool> correction(std::string_view text);

}  // namespace model

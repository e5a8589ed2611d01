// The lines of a conversation thread: one per letter, with the delivery words of the
// operator's own letters, groups, day breaks, corrections, references and ask previews.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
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

// The numbers of the kept letters that changed (came, went or were altered), in the order
// they changed, so that kept entries find what changed without comparing every letter. A
// reader holds the list's `id` and `mark` from its last look; the oldest numbers are dropped
// when many gather, and a copy starts a list of its own, so a reader from before either
// works everything out again.
class LetterChanges {
 public:
  LetterChanges();
  LetterChanges(const LetterChanges& other);
  LetterChanges& operator=(const LetterChanges& other);
  LetterChanges(LetterChanges&&) noexcept = default;
  LetterChanges& operator=(LetterChanges&&) noexcept = default;

  void note(std::uint64_t seq);
  std::uint64_t id() const { return id_; }
  std::uint64_t mark() const { return first_ + seqs_.size(); }
  // The letters changed since the reader's look, or none when that is no longer known.
  std::optional<std::span<const std::uint64_t>> since(std::uint64_t id, std::uint64_t mark) const;

 private:
  std::uint64_t id_ = 0;
  std::uint64_t first_ = 0;
  std::vector<std::uint64_t> seqs_;
};

// A cleaned letter text without its leading correction marker, and whether it had one.
std::pair<std::string, bool> correction(std::string_view text);

}  // namespace model

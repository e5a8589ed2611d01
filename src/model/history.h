// The decided history of the decisions mode: classes, the filter and its chips, day groups,
// folded runs of like decisions, and the card of one decided ask.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "api/records.h"
#include "model/time.h"

namespace model {

// The five classes of a decided ask, numbered as the chips are.
enum class DecidedClass : std::uint8_t { Approved = 0, Words = 1, TakenBack = 2, PutAside = 3, Declined = 4 };

// A chip of the decided list's filter: one class, or none for "All".
using DecidedChip = std::optional<DecidedClass>;

DecidedClass decided_class(const api::DecidedAsk& a);
// "approved", "words", "taken back", "put aside", "declined".
std::string_view class_word(DecidedClass c) noexcept;
// "✓", "✎", "↩", "‖", "✕".
std::string_view class_mark(DecidedClass c) noexcept;
// "Approved", "Words", "Taken back", "Put aside", "Declined".
std::string_view chip_label(DecidedClass c) noexcept;

struct DecidedRow {
  std::string bead;
  std::string line;
  std::string outcome;
  std::string meta;
  std::string short_name;  // the part of the bead name after its last '-'
  std::uint64_t ask = 0;
  bool selected = false;
  bool operator==(const DecidedRow&) const = default;
};

struct DecidedEntry {
  struct Row {
    DecidedRow row;
    bool operator==(const Row&) const = default;
  };
  struct Fold {
    std::vector<DecidedRow> rows;
    std::string bead;
    std::uint64_t ask = 0;
    bool open = false;
    std::string mark;
    std::string line;
    std::string asker;
    bool operator==(const Fold&) const = default;
  };
  std::variant<Row, Fold> value;
  template <class T>
  const T* as() const noexcept {
    return std::get_if<T>(&value);
  }
  bool operator==(const DecidedEntry&) const = default;
};

struct DecidedGroup {
  std::string day;
  std::vector<DecidedEntry> entries;
  bool operator==(const DecidedGroup&) const = default;
};

// Whether the ask passes the chip (none passes every class) and the typed filter.
bool decided_matches(const api::DecidedAsk& a, DecidedChip chip, std::string_view filter);
// The short outcome of a row.
std::string decided_outcome(const api::DecidedAsk& a);
// "Today", "Yesterday", "12 Dec", "30 Dec 2025", or "Earlier" without a date.
std::string decided_day(const std::optional<std::chrono::year_month_day>& day,
                        std::chrono::year_month_day today);

}  // namespace model

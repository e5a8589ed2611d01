// The conversation thread's rows, and a letter on its way to the yard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "draft/drafts.h"
#include "model/entries.h"
#include "model/model.h"
#include "model/parties.h"
#include "settings/yard.h"

namespace window::talk {

// One row of the thread's list: the top line, a day break, a head or a body. The row's
// index in the list is the number the entry's parts are drawn with.
struct Row {
  enum Kind : std::uint8_t { Top, Day, Head, Body };
  Kind kind = Top;
  std::size_t entry = 0;
  bool operator==(const Row&) const = default;
};

// The entries, kept between changes so that a change works out again only what it touches,
// and their rows.
struct Thread : model::KeptEntries {
  std::vector<Row> rows;
  // Each row's key, beside it.
  std::vector<std::pair<Row::Kind, std::uint64_t>> keys;
  // What the rows were worked out for, so a row change outside the cycle is seen.
  std::string party;
  const void* model = nullptr;
};

// The rows of the entries: none for no entry (the thread then shows one empty line), else
// the top line, then per entry its day break, its head and its body.
std::vector<Row> rows_of(const std::vector<model::Entry>& entries);

// A row as the same part of the same letter, whatever that letter now says.
using RowKey = std::pair<Row::Kind, std::uint64_t>;
std::vector<RowKey> row_keys(const Thread& t);

// Where the rows of a thread worked out again differ from those it had: the `removed` rows
// at `at` gave way to `inserted` others. None when every row stands where it stood, or
// when either shows no letter.
struct RowSplice {
  std::size_t at = 0;
  std::size_t removed = 0;
  std::size_t inserted = 0;
  bool operator==(const RowSplice&) const = default;
};
std::optional<RowSplice> row_splice(const std::vector<RowKey>& before, const std::vector<RowKey>& after);

// Brings the rows and their keys up to date with entries that changed where `changed` says,
// the rows of the other entries kept but for their entry numbers; answers what row_splice
// answers for the rows and keys before and after.
std::optional<RowSplice> splice_rows(Thread& t, const model::EntrySplice& changed);

// One letter, fixed on the UI thread when it was sent.
struct Letter {
  std::uint64_t yard_key = 0;
  std::string yard_name;
  // The yard's entry at the send; none for the yard the environment names.
  std::optional<settings::Yard> entry;
  std::string party;
  model::Target target;
  std::string actor;
  std::string words;
  std::vector<draft::Attachment> attachments;
  // The voice session that ran with this conversation at the send.
  std::optional<std::uint64_t> voice_serial;
  std::uint64_t epoch = 0;
  bool operator==(const Letter&) const = default;
};

// The yard entry is still the one the letter was sent from: equal in all but its name.
bool same_but_name(const std::optional<settings::Yard>& then, const std::optional<settings::Yard>& now);

}  // namespace window::talk

// The conversation thread's rows, and a letter on its way to the yard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "draft/drafts.h"
#include "model/entries.h"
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

struct Thread {
  std::vector<model::Entry> entries;
  std::vector<Row> rows;
  // What the rows were worked out for, so a row change outside the cycle is seen.
  std::string party;
  const void* model = nullptr;
};

// The rows of the entries: none for no entry (the thread then shows one empty line), else
// the top line, then per entry its day break, its head and its body.
std::vector<Row> rows_of(const std::vector<model::Entry>& entries);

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

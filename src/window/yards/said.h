// The lines of the yard page, notices and letters, and their order. A line names what it
// shows by its place in the model; its notice or entry is made when the page's list shows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/entries.h"
#include "model/model.h"
#include "model/notices.h"

namespace window::yards {

struct Line {
  std::uint64_t seq = 0;
  bool notice = false;
  // A notice's place among the model's notifications; a letter's source (among the page's
  // sources) and its place in that source's mail.
  std::uint32_t source = 0;
  std::size_t index = 0;
  // A letter's place among the page's letters.
  std::size_t nth = 0;
};

// The notices, then the letters, stably merged by their numbers: a notice comes before a
// letter of the same number.
std::vector<Line> gathered(std::vector<Line> notices, std::vector<Line> letters);

// The page's lines as the model holds them now, with the sources its letters come from.
struct Lines {
  std::vector<Line> lines;
  std::vector<std::string> sources;
  // Where each letter stands among the lines, in order.
  std::vector<std::size_t> letters;
  std::size_t unread = 0;
};
Lines lines_of(const model::Model& m);

// What line i shows, made from the model: none where the model no longer holds it (the
// lines are kept from before its last change).
std::optional<model::Notice> notice_at(const model::Model& m, const Lines& page, std::size_t i);
std::optional<model::Entry> entry_at(const model::Model& m, const Lines& page, std::size_t i, model::Time now,
                                     const model::Zone& zone, const model::KnownBeads& known);

}  // namespace window::yards

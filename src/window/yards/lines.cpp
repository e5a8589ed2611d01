// The yard page's lines: found once per change of the model by number alone, and each made
// into its notice or entry only when the page's list shows it.
#include <algorithm>
#include <iterator>

#include "model/shown_letters.h"
#include "window/yards/said.h"

namespace window::yards {

namespace {

using S = model::Selected;

// The letter a line names, while the model still holds it there.
const api::Letter* letter_at(const model::Model& m, const Lines& page, const Line& line) {
  if (line.notice || line.source >= page.sources.size()) return nullptr;
  auto it = m.mail.find(page.sources[line.source]);
  if (it == m.mail.end() || line.index >= it->second.size()) return nullptr;
  const api::Letter& l = it->second[line.index];
  return l.seq == line.seq ? &l : nullptr;
}

// The letter n places from line i's among the page's letters (none past either end).
const api::Letter* letter_beside(const model::Model& m, const Lines& page, const Line& line, int step) {
  if (step < 0 && line.nth == 0) return nullptr;
  const std::size_t nth = step < 0 ? line.nth - 1 : line.nth + 1;
  if (nth >= page.letters.size()) return nullptr;
  return letter_at(m, page, page.lines[page.letters[nth]]);
}

// The source and place of each letter, source by source; `gathered` puts them in order.
std::vector<Line> letter_lines(const model::Model& m, std::vector<std::string>& sources) {
  std::vector<Line> out;
  for (const model::ShownList& list : model::shown_sources(m, S::Yard{})) {
    const auto source = static_cast<std::uint32_t>(sources.size());
    for (std::size_t k = 0; k < list.letters.size(); ++k)
      out.push_back({list.letters[k].seq, false, source, list.from + k});
    sources.push_back(list.source);
  }
  return out;
}

}  // namespace

std::vector<Line> gathered(std::vector<Line> notices, std::vector<Line> letters) {
  auto by_seq = [](const Line& a, const Line& b) { return a.seq < b.seq; };
  // Both come in order as a rule: sorting is for the rare list that does not.
  if (!std::is_sorted(notices.begin(), notices.end(), by_seq)) std::stable_sort(notices.begin(), notices.end(), by_seq);
  if (!std::is_sorted(letters.begin(), letters.end(), by_seq)) std::stable_sort(letters.begin(), letters.end(), by_seq);
  std::vector<Line> out;
  out.reserve(notices.size() + letters.size());
  std::merge(notices.begin(), notices.end(), letters.begin(), letters.end(), std::back_inserter(out), by_seq);
  return out;
}

Lines lines_of(const model::Model& m) {
  Lines page;
  std::vector<Line> notices;
  notices.reserve(m.notifications.size());
  for (std::size_t i = 0; i < m.notifications.size(); ++i) {
    const api::Notification& n = m.notifications[i];
    notices.push_back({n.seq, true, 0, i});
    if (!n.read) ++page.unread;
  }
  page.lines = gathered(std::move(notices), letter_lines(m, page.sources));
  page.letters.reserve(page.lines.size() - m.notifications.size());
  for (std::size_t i = 0; i < page.lines.size(); ++i) {
    if (page.lines[i].notice) continue;
    page.lines[i].nth = page.letters.size();
    page.letters.push_back(i);
  }
  return page;
}

std::optional<model::Notice> notice_at(const model::Model& m, const Lines& page, std::size_t i) {
  if (i >= page.lines.size() || !page.lines[i].notice) return std::nullopt;
  const Line& line = page.lines[i];
  if (line.index >= m.notifications.size() || m.notifications[line.index].seq != line.seq) return std::nullopt;
  return m.notice_of(m.notifications[line.index]);
}

std::optional<model::Entry> entry_at(const model::Model& m, const Lines& page, std::size_t i, model::Time now,
                                     const model::Zone& zone, const model::KnownBeads& known) {
  if (i >= page.lines.size()) return std::nullopt;
  const Line& line = page.lines[i];
  const api::Letter* letter = letter_at(m, page, line);
  if (letter == nullptr) return std::nullopt;
  return m.entry_between(letter_beside(m, page, line, -1), *letter, letter_beside(m, page, line, 1), S::Yard{}, now,
                         zone, known);
}

}  // namespace window::yards

#include "window/talk/thread.h"

#include <algorithm>

namespace window::talk {

std::vector<Row> rows_of(const std::vector<model::Entry>& entries) {
  std::vector<Row> rows;
  if (entries.empty()) return rows;
  rows.reserve(entries.size() * 2 + 1);
  rows.push_back(Row{Row::Top, 0});
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].day) rows.push_back(Row{Row::Day, i});
    if (entries[i].head) rows.push_back(Row{Row::Head, i});
    rows.push_back(Row{Row::Body, i});
  }
  return rows;
}

std::vector<RowKey> row_keys(const Thread& t) {
  std::vector<RowKey> keys;
  keys.reserve(t.rows.size());
  for (const Row& r : t.rows) keys.emplace_back(r.kind, r.kind == Row::Top ? 0 : t.entries[r.entry].seq);
  return keys;
}

std::optional<RowSplice> row_splice(const std::vector<RowKey>& before, const std::vector<RowKey>& after) {
  const std::size_t n = before.size(), m = after.size();
  if (n == 0 || m == 0) return std::nullopt;
  std::size_t same_front = 0;
  while (same_front < n && same_front < m && before[same_front] == after[same_front]) ++same_front;
  if (same_front == n && same_front == m) return std::nullopt;
  std::size_t same_back = 0;
  while (same_back < n - same_front && same_back < m - same_front &&
         before[n - 1 - same_back] == after[m - 1 - same_back]) {
    ++same_back;
  }
  return RowSplice{same_front, n - same_front - same_back, m - same_front - same_back};
}

namespace {

void add_rows(const std::vector<model::Entry>& entries, std::size_t from, std::size_t to, std::vector<Row>& rows,
              std::vector<RowKey>& keys) {
  for (std::size_t i = from; i < to; ++i) {
    const model::Entry& e = entries[i];
    for (Row::Kind kind : {Row::Day, Row::Head, Row::Body}) {
      if ((kind == Row::Day && !e.day) || (kind == Row::Head && !e.head)) continue;
      rows.push_back(Row{kind, i});
      keys.emplace_back(kind, e.seq);
    }
  }
}

}  // namespace

std::optional<RowSplice> splice_rows(Thread& t, const model::EntrySplice& changed) {
  const std::size_t kept = t.entries.size() + changed.removed - changed.inserted;
  if (t.rows.empty() || t.entries.empty() || kept == 0 || t.keys.size() != t.rows.size()) {
    t.rows = rows_of(t.entries);
    t.keys = row_keys(t);
    return std::nullopt;
  }
  // The rows of the entries before the change, those of the changed ones, and the rest.
  auto entry_below = [](std::size_t entry) { return [entry](const Row& r) { return r.entry < entry; }; };
  const auto first = std::partition_point(t.rows.begin() + 1, t.rows.end(), entry_below(changed.at));
  const auto last = std::partition_point(first, t.rows.end(), entry_below(changed.at + changed.removed));
  const auto r0 = static_cast<std::size_t>(first - t.rows.begin());
  const auto r1 = static_cast<std::size_t>(last - t.rows.begin());
  std::vector<Row> rows;
  std::vector<RowKey> keys;
  add_rows(t.entries, changed.at, changed.at + changed.inserted, rows, keys);
  for (auto r = last; r != t.rows.end(); ++r) r->entry = r->entry + changed.inserted - changed.removed;

  const std::size_t n = r1 - r0, m = rows.size();
  std::size_t same_front = 0;
  while (same_front < n && same_front < m && t.keys[r0 + same_front] == keys[same_front]) ++same_front;
  std::size_t same_back = 0;
  while (same_back < n - same_front && same_back < m - same_front &&
         t.keys[r1 - 1 - same_back] == keys[m - 1 - same_back]) {
    ++same_back;
  }
  t.rows.erase(first, last);
  t.rows.insert(t.rows.begin() + static_cast<std::ptrdiff_t>(r0), rows.begin(), rows.end());
  const auto k0 = t.keys.begin() + static_cast<std::ptrdiff_t>(r0);
  t.keys.erase(k0, k0 + static_cast<std::ptrdiff_t>(n));
  t.keys.insert(t.keys.begin() + static_cast<std::ptrdiff_t>(r0), keys.begin(), keys.end());
  if (same_front == n && same_front == m) return std::nullopt;
  return RowSplice{r0 + same_front, n - same_front - same_back, m - same_front - same_back};
}

bool same_but_name(const std::optional<settings::Yard>& then, const std::optional<settings::Yard>& now) {
  if (!then || !now) return !then && !now;
  settings::Yard renamed = *then;
  renamed.name = now->name;
  return renamed.same_yard(*now);
}

}  // namespace window::talk

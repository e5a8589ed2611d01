#include "window/talk/thread.h"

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

bool same_but_name(const std::optional<settings::Yard>& then, const std::optional<settings::Yard>& now) {
  if (!then || !now) return !then && !now;
  settings::Yard renamed = *then;
  renamed.name = now->name;
  return renamed.same_yard(*now);
}

}  // namespace window::talk

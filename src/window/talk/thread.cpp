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

bool same_but_name(const std::optional<settings::Yard>& then, const std::optional<settings::Yard>& now) {
  if (!then || !now) return !then && !now;
  settings::Yard renamed = *then;
  renamed.name = now->name;
  return renamed.same_yard(*now);
}

}  // namespace window::talk

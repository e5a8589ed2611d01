#include "window/list/kept.h"

#include "window/panel/panel.h"

namespace window::list {

Kept& kept(std::shared_ptr<Kept>& slot) {
  if (!slot) slot = std::make_shared<Kept>();
  return *slot;
}

DecidedRows::DecidedRows(model::DecidedList of) : list(std::move(of)) {
  std::size_t count = 0;
  for (const auto& day : list.days) {
    count += day.runs.empty() ? 0 : 1;
    for (const auto& run : day.runs) count += run.size == 1 ? 1 : 1 + (run.open ? run.size : 0);
  }
  items.reserve(count);
  for (std::uint32_t d = 0; d < list.days.size(); ++d) {
    const auto& runs = list.days[d].runs;
    if (runs.empty()) continue;
    items.emplace_back(Head{d});
    for (std::uint32_t r = 0; r < runs.size(); ++r) {
      const model::DecidedList::Run& run = runs[r];
      if (run.size == 1) {
        items.emplace_back(Row{run.first});
        continue;
      }
      items.emplace_back(Fold{d, r});
      if (!run.open) continue;
      for (std::uint32_t i = run.first; i < run.first + run.size; ++i) items.emplace_back(Row{i});
    }
  }
}

TimetableRows::TimetableRows(const model::Model& m)
    : arrivals(m.arrivals_row()), active(m.active_line_rows()), no_line(m.no_line_row()), quiet(m.quiet_rows()) {}

std::size_t TimetableRows::count(bool open) const {
  return 2 + active.size() + (no_line ? 1 : 0) + (quiet.empty() ? 0 : 1 + (open ? quiet.size() : 0));
}

std::pair<TimetableRows::Kind, const model::Row*> TimetableRows::at(std::size_t i) const {
  if (i == 0) return {Kind::Head, &arrivals};
  if (i == 1) return {Kind::Arrivals, &arrivals};
  i -= 2;
  if (i < active.size()) return {Kind::Line, &active[i]};
  i -= active.size();
  if (no_line) {
    if (i == 0) return {Kind::NoLine, &*no_line};
    --i;
  }
  if (i == 0) return {Kind::Quiet, nullptr};
  return {Kind::Line, &quiet[i - 1]};
}

std::optional<std::size_t> TimetableRows::selected(bool open) const {
  for (std::size_t i = 0; i < count(open); ++i) {
    if (const model::Row* r = at(i).second; r && i > 0 && r->selected) return i;
  }
  return std::nullopt;
}

PanelItems::PanelItems(const model::Model& m) : no_line(!m.flows.unassigned.empty()) {
  const auto& depots = m.flows.depots;
  for (std::size_t i = 0; i < depots.size(); ++i) {
    // Active in the Panel: something in transit, or an error to show.
    (depots[i].travelling != 0 || !depots[i].error.empty() ? active : quiet).push_back(i);
  }
  columns = panel::panel_columns(depots);
}

std::size_t PanelItems::count(bool open) const {
  const std::size_t n = active.size() + (no_line ? 1 : 0) + (quiet.empty() ? 0 : 1 + (open ? quiet.size() : 0));
  return n == 0 ? 1 : n;
}

std::pair<PanelItems::Kind, std::size_t> PanelItems::at(std::size_t i) const {
  if (i < active.size()) return {Kind::Depot, active[i]};
  i -= active.size();
  if (no_line) {
    if (i == 0) return {Kind::NoLine, 0};
    --i;
  }
  if (quiet.empty()) return {Kind::Nothing, 0};
  if (i == 0) return {Kind::Quiet, 0};
  return {Kind::Depot, quiet[i - 1]};
}

state::Counts shown_counts(const std::shared_ptr<Kept>& kept, std::uint64_t changes, const model::Model* shown) {
  if (shown == nullptr) return {};
  if (!kept) return state::Counts::of(*shown);
  return *kept->counts.get(changes, 0, [&] { return state::Counts::of(*shown); });
}

Day day_of(model::Time now, const model::Zone& zone) { return {zone.date(now), zone.offset(now), &zone}; }

Second second_of(model::Time now, const model::Zone& zone) {
  return {std::chrono::floor<std::chrono::seconds>(now), zone.offset(now), &zone};
}

}  // namespace window::list

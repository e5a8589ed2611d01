#include "window/list/kept.h"

namespace window::list {

Kept& kept(std::shared_ptr<Kept>& slot) {
  if (!slot) slot = std::make_shared<Kept>();
  return *slot;
}

DecidedRows::DecidedRows(std::vector<model::DecidedGroup> of) : groups(std::move(of)) {
  for (const model::DecidedGroup& g : groups) {
    if (g.entries.empty()) continue;
    items.emplace_back(&g);
    for (const model::DecidedEntry& e : g.entries) {
      if (const auto* r = std::get_if<model::DecidedEntry::Row>(&e.value)) {
        items.emplace_back(&r->row);
      } else if (const auto* f = std::get_if<model::DecidedEntry::Fold>(&e.value)) {
        items.emplace_back(f);
        if (!f->open) continue;
        for (const model::DecidedRow& row : f->rows) items.emplace_back(&row);
      }
    }
  }
}

Day day_of(model::Time now, const model::Zone& zone) { return {zone.date(now), zone.offset(now), &zone}; }

Second second_of(model::Time now, const model::Zone& zone) {
  return {std::chrono::floor<std::chrono::seconds>(now), zone.offset(now), &zone};
}

}  // namespace window::list

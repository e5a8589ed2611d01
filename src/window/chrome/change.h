// The change cycle: a step changes one yard's model and answers the requests it wants;
// the cycle brings the view into line, starts the requests, tells the news and redraws.
// Included at the end of cabwright.h.
#pragma once

namespace window {

template <class Step>
void Cabwright::change(Cx& cx, Step step) {
  change_in(shown_yard().key, cx, std::move(step));
}

template <class Step>
void Cabwright::change_in(std::uint64_t yard_key, Cx& cx, Step step) {
  const bool shown = yard_key == shown_yard().key;
  auto* y = shown ? &*open_yards.find(yard_name) : find_yard(yard_key);
  if (y == nullptr || !y->second.model) return;
  std::optional<Before> before;
  if (shown) before = before_step();
  model::Effects effects = step(*y->second.model);
  after_change(*y, std::move(before), std::move(effects), cx);
}

template <class Step>
bool Cabwright::fresh_in(std::uint64_t yard_key, model::Read read, std::uint64_t stamp, Cx& cx, Step step) {
  model::Model* m = model_of(yard_key);
  if (m == nullptr || !m->reads.fresh(read, stamp)) return false;
  change_in(yard_key, cx, std::move(step));
  return true;
}

}  // namespace window

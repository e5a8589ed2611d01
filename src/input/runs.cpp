#include "input/runs.h"

#include <algorithm>
#include <set>

namespace input {

std::vector<kit::TextRun> runs_of(std::size_t size, const std::vector<Mark>& marks) {
  std::set<std::size_t> cuts{0, size};
  bool any = false;
  for (const auto& m : marks) {
    if (m.begin >= m.end || m.begin >= size) continue;
    cuts.insert(m.begin);
    cuts.insert(std::min(m.end, size));
    any = true;
  }
  if (!any) return {};
  std::vector<kit::TextRun> runs;
  for (auto it = cuts.begin(); std::next(it) != cuts.end(); ++it) {
    const std::size_t a = *it, b = *std::next(it);
    kit::TextRun r;
    r.len = b - a;
    for (const auto& m : marks) {
      if (m.begin > a || m.end < b) continue;
      if (m.color) r.color = m.color;
      if (m.background) r.background = m.background;
      if (m.underline) r.underline = true;
    }
    runs.push_back(r);
  }
  return runs;
}

}  // namespace input

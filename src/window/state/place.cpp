#include "window/state/place.h"

#include <algorithm>

namespace window::state {

std::optional<Spot> spot_at(const std::vector<Mark>& marks, std::size_t index, float within) {
  if (index >= marks.size()) return std::nullopt;
  return Spot{marks[index], std::max(0.0f, within)};
}

std::optional<std::pair<std::size_t, float>> find_spot(const std::vector<Mark>& marks, const Spot& spot) {
  auto it = std::find(marks.begin(), marks.end(), spot.mark);
  if (it != marks.end()) return std::pair{static_cast<std::size_t>(it - marks.begin()), spot.within};
  it = std::find_if(marks.begin(), marks.end(), [&](const Mark& m) { return spot.mark < m; });
  if (it == marks.end()) return std::nullopt;
  return std::pair{static_cast<std::size_t>(it - marks.begin()), 0.0f};
}

}  // namespace window::state

#include "model/shown_letters.h"

#include <algorithm>
#include <span>
#include <vector>

namespace model {

namespace {

std::size_t first_at_or_after(const std::vector<api::Letter>& list, std::uint64_t seq) {
  auto at = std::lower_bound(list.begin(), list.end(), seq,
                             [](const api::Letter& l, std::uint64_t s) { return l.seq < s; });
  return static_cast<std::size_t>(at - list.begin());
}

std::vector<std::span<const api::Letter>> shown_lists(const Model& m, const std::optional<Selected>& selection) {
  std::vector<std::span<const api::Letter>> out;
  for (const ShownList& list : shown_sources(m, selection)) out.push_back(list.letters);
  return out;
}

}  // namespace

std::vector<ShownList> shown_sources(const Model& m, const std::optional<Selected>& selection) {
  std::vector<ShownList> out;
  const std::uint64_t h = m.horizon(selection);
  for (const std::string& source : m.sources(selection)) {
    auto it = m.mail.find(source);
    if (it == m.mail.end()) continue;
    const std::size_t from = first_at_or_after(it->second, h);
    std::span<const api::Letter> list = std::span<const api::Letter>(it->second).subspan(from);
    if (!list.empty()) out.push_back({source, from, list});
  }
  return out;
}

std::optional<std::pair<const api::Letter*, const api::Letter*>> letter_ends(const Model& m,
                                                                            const std::optional<Selected>& selection) {
  std::optional<std::pair<const api::Letter*, const api::Letter*>> ends;
  for (std::span<const api::Letter> list : shown_lists(m, selection)) {
    if (!ends) {
      ends.emplace(&list.front(), &list.back());
      continue;
    }
    // Of equal numbers the earlier source's letter comes first, as in `letters`.
    if (list.front().seq < ends->first->seq) ends->first = &list.front();
    if (list.back().seq >= ends->second->seq) ends->second = &list.back();
  }
  return ends;
}

std::size_t letter_count(const Model& m, const std::optional<Selected>& selection) {
  std::size_t n = 0;
  for (std::span<const api::Letter> list : shown_lists(m, selection)) n += list.size();
  return n;
}

std::size_t letters_after(const Model& m, const std::optional<Selected>& selection, std::uint64_t seq) {
  std::size_t n = 0;
  for (std::span<const api::Letter> list : shown_lists(m, selection)) {
    auto at = std::upper_bound(list.begin(), list.end(), seq,
                               [](std::uint64_t s, const api::Letter& l) { return s < l.seq; });
    n += static_cast<std::size_t>(list.end() - at);
  }
  return n;
}

std::vector<const api::Letter*> letters_where(const Model& m, const std::optional<Selected>& selection,
                                              const std::function<bool(const api::Letter&)>& keep) {
  std::vector<const api::Letter*> out;
  std::size_t lists = 0;
  for (std::span<const api::Letter> list : shown_lists(m, selection)) {
    const std::size_t before = out.size();
    for (const api::Letter& l : list)
      if (keep(l)) out.push_back(&l);
    if (out.size() > before) ++lists;
  }
  // Merged as `letters` merges them: of equal numbers the earlier source's letter first.
  if (lists > 1)
    std::stable_sort(out.begin(), out.end(), [](const api::Letter* a, const api::Letter* b) { return a->seq < b->seq; });
  return out;
}

const api::Letter* last_letter(const Model& m, const std::optional<Selected>& selection,
                               const std::function<bool(const api::Letter&)>& keep) {
  std::vector<std::span<const api::Letter>> lists = shown_lists(m, selection);
  // The lists merged from their ends: each step takes the newest letter left.
  std::vector<std::size_t> left;
  left.reserve(lists.size());
  for (const auto& list : lists) left.push_back(list.size());
  while (true) {
    const api::Letter* newest = nullptr;
    std::size_t from = 0;
    for (std::size_t k = 0; k < lists.size(); ++k) {
      if (left[k] == 0) continue;
      const api::Letter& l = lists[k][left[k] - 1];
      if (newest == nullptr || l.seq >= newest->seq) {
        newest = &l;
        from = k;
      }
    }
    if (newest == nullptr) return nullptr;
    if (keep(*newest)) return newest;
    --left[from];
  }
}

}  // namespace model

#include "draft/drafts.h"

#include <iterator>

namespace draft {

Draft& Drafts::entry(const std::string& place) { return by_yard[yard][place]; }

void Drafts::restore(const std::string& place, std::vector<Attachment> attachments) {
  auto& kept = entry(place).attachments;
  kept.insert(kept.begin(), std::make_move_iterator(attachments.begin()), std::make_move_iterator(attachments.end()));
}

void Drafts::refuse(std::uint64_t id, const std::string& reason) {
  for (auto& [yard, places] : by_yard) {
    for (auto& [place, d] : places) {
      for (auto& a : d.attachments) {
        if (a.id == id) a.refused = reason;
      }
    }
  }
}

std::string rejoin(std::string first, std::string second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + " " + second;
}

}  // namespace draft

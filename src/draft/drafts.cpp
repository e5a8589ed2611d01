#include "draft/drafts.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "util/utf8.h"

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

const std::vector<Attachment>& Drafts::attachments(const std::string& place) const {
  static const std::vector<Attachment> none;
  auto y = by_yard.find(yard);
  if (y == by_yard.end()) return none;
  auto d = y->second.find(place);
  return d == y->second.end() ? none : d->second.attachments;
}

std::uint64_t Drafts::attach(const std::string& place, Found found) {
  Attachment a;
  a.id = ++counter;
  a.name = std::move(found.name);
  a.refused = std::move(found.refused);
  a.bytes = std::move(found.bytes);
  a.size = found.size;
  entry(place).attachments.push_back(std::move(a));
  return counter;
}

std::optional<std::uint64_t> Drafts::remove_last(const std::string& place) {
  auto y = by_yard.find(yard);
  if (y == by_yard.end()) return std::nullopt;
  auto d = y->second.find(place);
  if (d == y->second.end() || d->second.attachments.empty()) return std::nullopt;
  const std::uint64_t id = d->second.attachments.back().id;
  d->second.attachments.pop_back();
  return id;
}

void Drafts::remove(std::uint64_t id) {
  for (auto& [name, places] : by_yard) {
    for (auto& [place, d] : places) {
      if (std::erase_if(d.attachments, [&](const Attachment& a) { return a.id == id; }) > 0) return;
    }
  }
}

std::vector<Attachment> Drafts::take(const std::string& place) {
  auto y = by_yard.find(yard);
  if (y == by_yard.end()) return {};
  auto d = y->second.find(place);
  if (d == y->second.end()) return {};
  return std::exchange(d->second.attachments, {});
}

bool empty(std::string_view words, const std::vector<Attachment>& attachments) {
  if (!attachments.empty()) return false;
  return util::utf8::trim(words).empty();
}

std::vector<std::string> reasons(const std::vector<Attachment>& attachments) {
  std::vector<std::string> out;
  for (const auto& a : attachments) {
    if (a.refused && std::find(out.begin(), out.end(), *a.refused) == out.end()) out.push_back(*a.refused);
  }
  return out;
}

std::string rejoin(std::string first, std::string second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + " " + second;
}

}  // namespace draft

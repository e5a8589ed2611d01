#include <algorithm>

#include "notify/notify.h"

namespace notify {

namespace {

using Items = std::vector<std::pair<std::string, model::News>>;

// The items by yard, yards in the order they first came.
std::vector<std::pair<std::string, std::vector<model::News>>> grouped(Items items) {
  std::vector<std::pair<std::string, std::vector<model::News>>> groups;
  for (auto& item : items) {
    const std::string& yard = item.first;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == yard; });
    if (it == groups.end()) it = groups.insert(groups.end(), {yard, {}});
    it->second.push_back(std::move(item.second));
  }
  return groups;
}

std::string title_of_one(const model::News& n) {
  switch (n.kind) {
    case model::Kind::Mail:
      return line(n.from);
    case model::Kind::Decisions:
      return n.from.empty() ? "a decision waits" : line(n.from) + " asks";
    case model::Kind::Notices:
      break;
  }
  return "yard";
}

bool one_writer(const std::vector<model::News>& items) {
  return std::all_of(items.begin(), items.end(), [&](const model::News& n) {
    return n.kind == model::Kind::Mail && n.from == items.front().from;
  });
}

}  // namespace

bool Burst::add(std::string yard, model::News news) {
  const bool first = items_.empty();
  items_.emplace_back(std::move(yard), std::move(news));
  return first;
}

std::optional<Telling> Burst::take(bool name_yards) {
  if (items_.empty()) return std::nullopt;
  Items items = std::exchange(items_, {});
  Telling t;
  t.yard = items.front().first;
  t.row = items.front().second.row;
  const std::size_t total = items.size();
  auto groups = grouped(std::move(items));
  const std::optional<std::string> named = name_yards ? std::optional<std::string>(t.yard) : std::nullopt;
  if (groups.size() > 1) {
    t.title = std::to_string(total) + " new in " + std::to_string(groups.size()) + " yards";
    for (const auto& [yard, news] : groups) t.body += (t.body.empty() ? "" : "; ") + line(yard) + ": " + counted(news);
    return t;
  }
  const auto& news = groups.front().second;
  if (news.size() == 1) {
    t.title = of_one_yard(named, title_of_one(news.front()));
    t.body = line(news.front().text);
  } else if (one_writer(news)) {
    t.title = of_one_yard(named, std::to_string(total) + " from " + line(news.front().from));
    t.body = line(news.back().text);
  } else {
    t.title = std::to_string(total) + (named ? " new in " + line(*named) : std::string(" new in the yard"));
    t.body = counted(news);
  }
  return t;
}

void Burst::rename(std::string_view from, const std::string& to) {
  for (auto& [yard, news] : items_) {
    if (yard == from) yard = to;
  }
}

void Burst::forget(std::string_view yard) {
  std::erase_if(items_, [&](const auto& item) { return item.first == yard; });
}

}  // namespace notify

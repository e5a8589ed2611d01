#include "window/state/reading.h"

#include <algorithm>
#include <utility>

namespace window::state {

namespace {

using E = model::Effect;

// What two equal reads ask, as one: a conversation from the earlier of the two letters.
E joined(E kept, const E& more) {
  auto* a = std::get_if<E::Conversation>(&kept.value);
  const auto* b = more.as<E::Conversation>();
  if (a != nullptr && b != nullptr) a->after = std::min(a->after, b->after);
  return kept;
}

}  // namespace

std::optional<Reading::Key> Reading::key_of(std::uint64_t yard, const model::Effect& e) {
  if (model::read_of(e)) return Key{yard, e.kind(), {}};
  if (const auto* b = e.as<E::Bead>()) return Key{yard, e.kind(), b->name};
  if (const auto* c = e.as<E::Conversation>()) return Key{yard, e.kind(), c->party};
  return std::nullopt;
}

bool Reading::start(const Key& key, model::Effect e) {
  if (auto it = reads_.find(key); it != reads_.end()) {
    it->second = it->second ? joined(std::move(*it->second), e) : std::move(e);
    return false;
  }
  if (auto it = waiting_.find(key); it != waiting_.end()) {
    it->second = joined(std::move(it->second), e);
    return false;
  }
  Yard& yard = yards_[key.yard];
  if (yard.on_way >= per_yard_) {
    wait(key, std::move(e));
    return false;
  }
  reads_.emplace(key, std::nullopt);
  ++yard.on_way;
  return true;
}

void Reading::wait(const Key& key, model::Effect e) {
  waiting_.emplace(key, std::move(e));
  yards_[key.yard].turns.push_back(key);
}

std::optional<model::Effect> Reading::ended(const Key& key) {
  auto it = reads_.find(key);
  if (it == reads_.end()) return std::nullopt;
  std::optional<model::Effect> again = std::move(it->second);
  reads_.erase(it);
  auto y = yards_.find(key.yard);
  Yard& yard = y->second;
  --yard.on_way;
  if (yard.turns.empty()) {
    if (yard.on_way == 0 && !again) yards_.erase(y);
    return again;
  }
  // Made once more, it takes its turn behind those already waiting.
  if (again) wait(key, std::move(*again));
  auto next = waiting_.find(yard.turns.front());
  yard.turns.pop_front();
  model::Effect first = std::move(next->second);
  waiting_.erase(next);
  return first;
}

void Reading::forget(std::uint64_t yard) {
  std::erase_if(reads_, [&](const auto& r) { return r.first.yard == yard; });
  std::erase_if(waiting_, [&](const auto& r) { return r.first.yard == yard; });
  yards_.erase(yard);
}

}  // namespace window::state

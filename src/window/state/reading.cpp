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
  auto [it, fresh] = reads_.try_emplace(key);
  if (fresh) return true;
  it->second = it->second ? joined(std::move(*it->second), e) : std::move(e);
  return false;
}

std::optional<model::Effect> Reading::ended(const Key& key) {
  auto it = reads_.find(key);
  if (it == reads_.end()) return std::nullopt;
  std::optional<model::Effect> again = std::move(it->second);
  reads_.erase(it);
  return again;
}

}  // namespace window::state

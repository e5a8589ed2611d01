// The reads of the yards on their way: at most one of each kind per yard (per bead for a
// bead, per party for a conversation). Under a stream of events every event that names a
// bead wants the bead, the arrivals and the flows read again; starting each of them piles
// up work faster than the yard answers. A read wanted while an equal one is on its way is
// made once more when that one ends, so the last read starts after the last event that
// wanted it.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "model/effect.h"

namespace window::state {

class Reading {
 public:
  struct Key {
    std::uint64_t yard = 0;
    model::Effect::Kind kind{};
    std::string name;
    auto operator<=>(const Key&) const = default;
  };

  // The key of an effect that is read this way; none for the others (pages, marks,
  // batches: each of them asked for once, by the operator or by an answer).
  static std::optional<Key> key_of(std::uint64_t yard, const model::Effect& e);

  // True when the read is to start now; false when an equal one is on its way, which is
  // then marked to be made once more, with what this effect asks as well.
  bool start(const Key& key, model::Effect e);
  // The read ended: what is to be asked once more, when anything is, for the caller to
  // start at once.
  std::optional<model::Effect> ended(const Key& key);

  std::size_t on_way() const { return reads_.size(); }

 private:
  // Each read on its way, with what is to be asked once more after it.
  std::map<Key, std::optional<model::Effect>> reads_;
};

}  // namespace window::state

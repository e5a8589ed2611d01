// The reads of the yards on their way: at most one of each kind per yard (per bead for a
// bead, per party for a conversation). Under a stream of events every event that names a
// bead wants the bead, the arrivals and the flows read again; starting each of them piles
// up work faster than the yard answers. A read wanted while an equal one is on its way is
// made once more when that one ends, so the last read starts after the last event that
// wanted it. A yard has at most `per_yard` reads on their way at once (a large yard's
// events name hundreds of beads, each of whose reads holds a thread while a yard under
// load is slow to answer); the others wait their turn, first wanted first started, and a
// read that ends hands its place to the next.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "model/effect.h"

namespace window::state {

class Reading {
 public:
  static constexpr std::size_t PER_YARD = 8;
  explicit Reading(std::size_t per_yard = PER_YARD) : per_yard_(per_yard) {}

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
  // then marked to be made once more, with what this effect asks as well, or when the yard
  // has its fill of reads on their way, and this one waits its turn (joined with an equal
  // one waiting already).
  bool start(const Key& key, model::Effect e);
  // The read ended: the read whose turn it is in its yard (this one once more, or the
  // first waiting), when there is one, for the caller to start at once.
  std::optional<model::Effect> ended(const Key& key);
  // The yard is gone: its reads are forgotten, and those still on their way end unheard.
  void forget(std::uint64_t yard);

  std::size_t on_way() const { return reads_.size(); }
  std::size_t waiting() const { return waiting_.size(); }

 private:
  void wait(const Key& key, model::Effect e);

  std::size_t per_yard_;
  // Each read on its way, with what is to be asked once more after it.
  std::map<Key, std::optional<model::Effect>> reads_;
  // The reads waiting their turn, and each yard's turns in the order they were wanted.
  std::map<Key, model::Effect> waiting_;
  struct Yard {
    std::size_t on_way = 0;
    std::deque<Key> turns;
  };
  std::map<std::uint64_t, Yard> yards_;
};

}  // namespace window::state

// The unread letters addressed to this window's user, by sequence number. A yard held for
// long gathers many, and every one is counted, so they are kept flat in sequence order
// (most come last, and acknowledging drops them from the front) rather than a node each.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

#include "model/writer.h"

namespace model {

// An unread letter addressed to this window's user.
struct Waiting {
  Writer from;
  bool seen = false;
  bool operator==(const Waiting&) const = default;
};

// Kept flat, a waiting letter costs its number, its writer and its mark: three words.
static_assert(sizeof(std::pair<std::uint64_t, Waiting>) <= 3 * sizeof(std::uint64_t));

class WaitingLetters {
 public:
  using value_type = std::pair<std::uint64_t, Waiting>;
  using iterator = std::deque<value_type>::iterator;
  using const_iterator = std::deque<value_type>::const_iterator;

  WaitingLetters() = default;
  WaitingLetters(std::initializer_list<value_type> list) {
    for (const value_type& v : list) (*this)[v.first] = v.second;
  }

  // The letter of a sequence number, added unseen from no one when it is not kept.
  Waiting& operator[](std::uint64_t seq) {
    if (list_.empty() || list_.back().first < seq) return list_.emplace_back(seq, Waiting{}).second;
    auto at = lower_bound(seq);
    if (at != list_.end() && at->first == seq) return at->second;
    return list_.emplace(at, seq, Waiting{})->second;
  }
  Waiting& at(std::uint64_t seq) { return const_cast<Waiting&>(std::as_const(*this).at(seq)); }
  const Waiting& at(std::uint64_t seq) const {
    auto it = find(seq);
    if (it == list_.end()) throw std::out_of_range("no waiting letter " + std::to_string(seq));
    return it->second;
  }
  iterator find(std::uint64_t seq) {
    auto it = lower_bound(seq);
    return it != list_.end() && it->first == seq ? it : list_.end();
  }
  const_iterator find(std::uint64_t seq) const {
    auto it = std::lower_bound(list_.begin(), list_.end(), seq, before);
    return it != list_.end() && it->first == seq ? it : list_.end();
  }
  std::size_t count(std::uint64_t seq) const { return find(seq) == list_.end() ? 0 : 1; }
  bool contains(std::uint64_t seq) const { return count(seq) != 0; }
  iterator upper_bound(std::uint64_t seq) {
    return std::upper_bound(list_.begin(), list_.end(), seq,
                            [](std::uint64_t s, const value_type& v) { return s < v.first; });
  }
  iterator erase(iterator from, iterator to) { return list_.erase(from, to); }
  iterator erase(iterator it) { return list_.erase(it); }
  void clear() { list_.clear(); }

  iterator begin() { return list_.begin(); }
  iterator end() { return list_.end(); }
  const_iterator begin() const { return list_.begin(); }
  const_iterator end() const { return list_.end(); }
  std::size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }
  bool operator==(const WaitingLetters&) const = default;

 private:
  static bool before(const value_type& v, std::uint64_t seq) { return v.first < seq; }
  iterator lower_bound(std::uint64_t seq) { return std::lower_bound(list_.begin(), list_.end(), seq, before); }

  std::deque<value_type> list_;
};

}  // namespace model

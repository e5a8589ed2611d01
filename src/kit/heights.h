// A virtual list's item heights: measured, kept from another width (stale) or not known yet,
// with the sums a layout reads (the list's extent, the height above an item, the item at an
// offset) in logarithmic time, so that a frame costs what it shows rather than what the list
// holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kit {

class Heights {
 public:
  // A height as kept: -1 not known, a stale measure h as -h-2, else the measure.
  float operator[](std::size_t i) const { return h_[i]; }
  std::size_t size() const { return h_.size(); }
  const std::vector<float>& values() const { return h_; }
  // The height to lay out with: the measure, else the stale one, else the estimate.
  float at(std::size_t i, float estimate) const;
  void set(std::size_t i, float h);
  // New items are not known yet.
  void resize(std::size_t n);
  void assign(std::size_t n);
  void splice(std::size_t at, std::size_t removed, std::size_t inserted);
  // Every measure becomes stale, as after a change of the list's width.
  void make_stale();
  // The average of the measured heights; none before the first.
  std::optional<float> average() const;
  // The heights of items [0, n), the unknown ones at the estimate.
  double sum(std::size_t n, float estimate) const;
  // The item an offset from the top falls in (the last item past the end) and how far into it.
  std::pair<std::size_t, double> find(double y, float estimate) const;

 private:
  void ensure() const;
  void add(std::size_t i, double known, std::int64_t unknown);

  std::vector<float> h_;
  // Fenwick trees over the known heights (measured or stale) and the count of unknown ones.
  mutable std::vector<double> known_;
  mutable std::vector<std::int64_t> unknown_;
  mutable double measured_sum_ = 0;
  mutable std::size_t measured_ = 0;
  mutable bool dirty_ = true;
};

}  // namespace kit

#include "kit/heights.h"

#include <algorithm>
#include <bit>

namespace kit {

namespace {

double known_of(float h) { return h >= 0 ? h : h <= -2 ? -h - 2 : 0; }

}  // namespace

float Heights::at(std::size_t i, float estimate) const {
  const float h = h_[i];
  if (h >= 0) return h;
  if (h <= -2) return -h - 2;
  return estimate;
}

void Heights::set(std::size_t i, float h) {
  const float old = h_[i];
  h_[i] = h;
  if (dirty_) return;
  if (old >= 0) {
    measured_sum_ -= old;
    --measured_;
  }
  if (h >= 0) {
    measured_sum_ += h;
    ++measured_;
  }
  add(i, known_of(h) - known_of(old), static_cast<std::int64_t>(h == -1) - static_cast<std::int64_t>(old == -1));
}

void Heights::resize(std::size_t n) {
  if (n == h_.size()) return;
  h_.resize(n, -1);
  dirty_ = true;
}

void Heights::assign(std::size_t n) {
  h_.assign(n, -1);
  dirty_ = true;
}

void Heights::splice(std::size_t at, std::size_t removed, std::size_t inserted) {
  at = std::min(at, h_.size());
  removed = std::min(removed, h_.size() - at);
  h_.erase(h_.begin() + static_cast<std::ptrdiff_t>(at), h_.begin() + static_cast<std::ptrdiff_t>(at + removed));
  h_.insert(h_.begin() + static_cast<std::ptrdiff_t>(at), inserted, -1.f);
  dirty_ = true;
}

void Heights::make_stale() {
  for (auto& h : h_)
    if (h >= 0) h = -h - 2;
  dirty_ = true;
}

std::optional<float> Heights::average() const {
  ensure();
  if (measured_ == 0) return std::nullopt;
  return static_cast<float>(measured_sum_ / static_cast<double>(measured_));
}

double Heights::sum(std::size_t n, float estimate) const {
  ensure();
  double known = 0;
  std::int64_t unknown = 0;
  for (std::size_t i = std::min(n, h_.size()); i > 0; i -= i & (~i + 1)) {
    known += known_[i];
    unknown += unknown_[i];
  }
  return known + static_cast<double>(unknown) * estimate;
}

std::pair<std::size_t, double> Heights::find(double y, float estimate) const {
  ensure();
  const std::size_t n = h_.size();
  // The most items whose heights add up to at most y, walking down the tree's levels.
  std::size_t pos = 0;
  for (std::size_t step = n ? std::bit_floor(n) : 0; step > 0; step >>= 1) {
    const std::size_t next = pos + step;
    if (next > n) continue;
    const double span = known_[next] + static_cast<double>(unknown_[next]) * estimate;
    if (span <= y) {
      y -= span;
      pos = next;
    }
  }
  if (n > 0 && pos >= n) {
    pos = n - 1;
    y += at(pos, estimate);
  }
  return {pos, std::max(0.0, y)};
}

void Heights::ensure() const {
  if (!dirty_) return;
  const std::size_t n = h_.size();
  known_.assign(n + 1, 0);
  unknown_.assign(n + 1, 0);
  measured_sum_ = 0;
  measured_ = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float h = h_[i];
    known_[i + 1] += known_of(h);
    unknown_[i + 1] += h == -1 ? 1 : 0;
    if (h >= 0) {
      measured_sum_ += h;
      ++measured_;
    }
    const std::size_t up = (i + 1) + ((i + 1) & (~(i + 1) + 1));
    if (up <= n) {
      known_[up] += known_[i + 1];
      unknown_[up] += unknown_[i + 1];
    }
  }
  dirty_ = false;
}

void Heights::add(std::size_t i, double known, std::int64_t unknown) {
  for (std::size_t k = i + 1; k <= h_.size(); k += k & (~k + 1)) {
    known_[k] += known;
    unknown_[k] += unknown;
  }
}

}  // namespace kit

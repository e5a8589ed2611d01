#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kit/heights.h"

namespace {

// The sums the list reads, worked out item by item as the list did before it kept them.
double walked_sum(const std::vector<float>& h, std::size_t n, float estimate) {
  double total = 0;
  for (std::size_t i = 0; i < n; ++i) total += h[i] >= 0 ? h[i] : h[i] <= -2 ? -h[i] - 2 : estimate;
  return total;
}

std::pair<std::size_t, double> walked_find(const std::vector<float>& h, double y, float estimate) {
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return h[k] >= 0 ? h[k] : h[k] <= -2 ? -h[k] - 2 : estimate; };
  while (i + 1 < h.size() && y >= at(i)) {
    y -= at(i);
    ++i;
  }
  return {i, std::max(0.0, y)};
}

void expect_same(const kit::Heights& kept, const std::vector<float>& plain, float estimate, const char* after) {
  SCOPED_TRACE(after);
  ASSERT_EQ(kept.size(), plain.size());
  for (std::size_t n : {std::size_t{0}, plain.size() / 3, plain.size() / 2, plain.size()})
    EXPECT_NEAR(kept.sum(n, estimate), walked_sum(plain, n, estimate), 1e-6) << "items " << n;
  const double total = walked_sum(plain, plain.size(), estimate);
  for (double y : {0.0, 0.5, total / 4, total / 2 + 0.25, total - 0.5, total, total + 40}) {
    const auto [i, into] = kept.find(y, estimate);
    const auto [wi, winto] = walked_find(plain, y, estimate);
    EXPECT_EQ(i, wi) << "offset " << y;
    EXPECT_NEAR(into, winto, 1e-6) << "offset " << y;
  }
  double measured = 0;
  std::size_t k = 0;
  for (float h : plain)
    if (h >= 0) measured += h, ++k;
  if (k == 0) {
    EXPECT_FALSE(kept.average());
  } else {
    ASSERT_TRUE(kept.average());
    EXPECT_NEAR(*kept.average(), measured / static_cast<double>(k), 1e-4);
  }
}

// Measures, width changes, items added and spliced away, in a mixed order: after each the
// kept sums answer what walking every item answers.
TEST(Heights, EverySumAndFindAnswersAsWalkingEveryItem) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> tall(0, 60);
  kit::Heights kept;
  std::vector<float> plain;
  const float estimate = 24;
  expect_same(kept, plain, estimate, "empty");
  kept.resize(1000);
  plain.resize(1000, -1);
  expect_same(kept, plain, estimate, "all unknown");
  for (int round = 0; round < 6; ++round) {
    for (int k = 0; k < 300; ++k) {
      const std::size_t i = rng() % plain.size();
      const float h = k % 50 == 0 ? 0.f : tall(rng);
      kept.set(i, h);
      plain[i] = h;
    }
    expect_same(kept, plain, estimate, "measured");
    switch (round % 3) {
      case 0:
        kept.make_stale();
        for (auto& h : plain)
          if (h >= 0) h = -h - 2;
        expect_same(kept, plain, estimate, "width changed");
        break;
      case 1:
        kept.splice(100, 40, 7);
        plain.erase(plain.begin() + 100, plain.begin() + 140);
        plain.insert(plain.begin() + 100, 7, -1.f);
        expect_same(kept, plain, estimate, "spliced");
        break;
      default:
        kept.resize(plain.size() + 333);
        plain.resize(plain.size() + 333, -1);
        expect_same(kept, plain, estimate, "grown");
        break;
    }
  }
  kept.assign(5);
  plain.assign(5, -1);
  expect_same(kept, plain, estimate, "emptied anew");
}

}  // namespace

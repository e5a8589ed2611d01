#include "select/key.h"

namespace sel {

namespace {
constexpr std::uint64_t PRIME = 0x100000001b3ULL;
constexpr unsigned char TEXT = 1, NUMBER = 2, NEGATIVE = 3;
}  // namespace

void KeyHash::bytes(const void* p, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i) {
    h_ ^= b[i];
    h_ *= PRIME;
  }
}

void KeyHash::text(std::string_view s) {
  bytes(&TEXT, 1);
  const std::uint64_t n = s.size();
  bytes(&n, sizeof n);
  bytes(s.data(), s.size());
}

void KeyHash::number(std::uint64_t n, bool negative) {
  bytes(negative ? &NEGATIVE : &NUMBER, 1);
  bytes(&n, sizeof n);
}

}  // namespace sel

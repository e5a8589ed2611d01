// The key under which the window's one selection finds a text block again after a redraw:
// a 64-bit hash of a tuple of texts and numbers. Each part carries its kind and length, so
// ("ab", "c"), ("a", "bc") and ("abc") are three keys.
#pragma once

#include <concepts>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace sel {

class KeyHash {
 public:
  void text(std::string_view s);
  void number(std::uint64_t n, bool negative);
  std::uint64_t value() const { return h_; }

 private:
  void bytes(const void* p, std::size_t n);
  std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

template <class P>
void add_part(KeyHash& h, const P& p) {
  if constexpr (std::is_same_v<P, bool>) {
    h.number(p ? 1 : 0, false);
  } else if constexpr (std::is_enum_v<P>) {
    add_part(h, static_cast<std::underlying_type_t<P>>(p));
  } else if constexpr (std::integral<P>) {
    if constexpr (std::is_signed_v<P>) {
      h.number(p < 0 ? ~static_cast<std::uint64_t>(p) : static_cast<std::uint64_t>(p), p < 0);
    } else {
      h.number(static_cast<std::uint64_t>(p), false);
    }
  } else {
    h.text(std::string_view(p));
  }
}

template <class... Parts>
std::uint64_t key(const Parts&... parts) {
  KeyHash h;
  (add_part(h, parts), ...);
  return h.value();
}

}  // namespace sel

#include "window/yards/marks.h"

namespace window::yards {

std::uint32_t mark_colour(std::string_view name, bool dark) {
  static constexpr std::uint32_t DARK[3] = {0xeba17e, 0xe2794a, 0xd3602f};
  static constexpr std::uint32_t LIGHT[3] = {0xd3602f, 0xb54e22, 0x8f3c19};
  std::size_t pick = 2;
  if (!name.empty()) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : name) {
      h ^= c;
      h *= 0x100000001b3ull;
    }
    pick = static_cast<std::size_t>(h % 3);
  }
  return dark ? DARK[pick] : LIGHT[pick];
}

}  // namespace window::yards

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

std::pair<std::uint64_t, std::string> tile_of(const state::Counts& c) {
  std::string line;
  auto add = [&](std::uint64_t n, const char* one, const char* more) {
    if (n == 0) return;
    line += (line.empty() ? "" : " · ") + std::to_string(n) + " " + (n == 1 ? one : more);
  };
  add(c.decisions, "decision", "decisions");
  add(c.mail, "mail", "mail");
  add(c.notices, "notice", "notices");
  return {c.decisions + c.mail, line.empty() ? "nothing waiting" : line};
}

}  // namespace window::yards

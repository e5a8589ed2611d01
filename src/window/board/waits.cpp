#include "window/board/waits.h"

#include <string_view>
#include <unordered_set>

#include "window/words/words.h"

namespace window::board {

WaitsSplit waits_split(const model::Model& m) {
  std::unordered_set<std::string_view> asked;
  for (const api::OpenAsk& a : m.open_asks) asked.insert(a.bead);
  WaitsSplit out;
  for (const auto& [id, title] : m.waiting_on_you()) {
    (void)title;
    ++(asked.contains(id) ? out.asked : out.named);
  }
  return out;
}

std::string waits_tip(const WaitsSplit& split) {
  std::string out = words::plural(split.asked, "", "with a waiting ask, as in the decisions list",
                                  "with waiting asks, as in the decisions list");
  const std::string named =
      words::plural(split.named, "", "waiting for you by its remark", "waiting for you by their remarks");
  if (!named.empty()) out += (out.empty() ? "" : "\n") + named;
  return out;
}

}  // namespace window::board

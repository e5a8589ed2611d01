#include "window/yards/stop_lines.h"

#include "model/text.h"

namespace window::yards {

std::vector<std::string> stop_lines(const setup::Down& down) {
  std::vector<std::string> lines{"Stop the yard?"};
  const auto busy = setup::Down::named(down);
  const std::string idle = std::to_string(down.idle);
  if (!busy.empty()) {
    lines.push_back("These agents are in the middle of something:");
    for (const setup::Agent& a : busy) lines.push_back(model::plain(setup::Agent::said(a)));
    if (down.idle == 1) lines.push_back("1 more is idle.");
    if (down.idle > 1) lines.push_back(idle + " more are idle.");
  } else {
    lines.push_back(down.idle == 0 ? "No agent runs." : down.idle == 1 ? "1 idle agent." : idle + " idle agents.");
  }
  lines.push_back("What they have not committed stays in their worktrees; the turn they are in is lost.");
  return lines;
}

}  // namespace window::yards
